/*
 * Checks the type table and the related-type groups, partly against the data files of the resource
 * folder and partly against a small file written on the spot. The tests that load the resource
 * files depend on their contents, so an edit of that data can fail them without any change of
 * code. Each test builds and loads its own objects, so their order does not matter.
 */
#include "TypeTable.h"

#include <gtest/gtest.h>

#include <fstream>

#include "CslFixture.h"

namespace {

const std::filesystem::path kResources = XPMP2_RESOURCE_DIR;

TEST(TypeTable, ShippedTableKnowsAirlinersLightAircraftAndFighters)
{
    XPMP2::TypeTable table;
    ASSERT_TRUE(table.load(kResources / "Doc8643.txt"));
    for (const char* type : {"A320", "A20N", "B738", "E190", "C172", "F16", "EUFI", "B77W"})
        EXPECT_TRUE(table.contains(type)) << type;
    // Lookup is by the exact code: neither lower case nor the beginning of a known code may match.
    for (const char* type : {"", "a320", "ZZZZ", "A32"})
        EXPECT_FALSE(table.contains(type)) << type;
    const auto* c172 = table.find("C172");
    ASSERT_NE(c172, nullptr);
    EXPECT_EQ(c172->manufacturer, "Cessna");
    EXPECT_EQ(c172->description, "L1P");
    EXPECT_EQ(c172->wakeCategory, "L");
}

TEST(TypeTable, ReadsTabSeparatedFieldsAndSkipsComments)
{
    xpmp2test::TempFolder dir;
    // The unnamed stream closes at the end of this statement, so the text is on disk before load()
    // opens it.
    std::ofstream(dir.path() / "t.txt") << "# X\tcomment\n\nZZ01\tMaker One\tModel 1\tL2J\tM\r\nZZ02\tShort\n";
    XPMP2::TypeTable table;
    ASSERT_TRUE(table.load(dir.path() / "t.txt"));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.find("ZZ01")->model, "Model 1");
    // This row ends in CRLF, so a plain "M" shows that the carriage return does not stick to the
    // last field.
    EXPECT_EQ(table.find("ZZ01")->wakeCategory, "M");
    EXPECT_EQ(table.find("ZZ02")->manufacturer, "Short");
    EXPECT_FALSE(table.contains("#"));
    EXPECT_FALSE(table.load(dir.path() / "missing.txt"));
}

TEST(RelatedTypes, ShippedGroupsJoinLookAlikesOnly)
{
    XPMP2::RelatedTypes related;
    ASSERT_TRUE(related.load(kResources / "related.txt"));
    EXPECT_EQ(related.groupOf("A20N"), related.groupOf("A320"));
    EXPECT_EQ(related.groupOf("B38M"), related.groupOf("B738"));
    EXPECT_EQ(related.groupOf("F15"), related.groupOf("F16"));
    EXPECT_NE(related.groupOf("B738"), related.groupOf("A320"));
    EXPECT_NE(related.groupOf("C172"), related.groupOf("F16"));
    EXPECT_FALSE(related.groupOf("ZZZZ").has_value());
}

// Every type in a related group is one the table knows, so a group never points at nothing.
TEST(RelatedTypes, ShippedGroupsUseOnlyKnownTypes)
{
    XPMP2::TypeTable table;
    ASSERT_TRUE(table.load(kResources / "Doc8643.txt"));
    std::ifstream in(kResources / "related.txt");
    for (std::string word; in >> word;) {
        // A word that starts with # opens a comment up to the end of the line; `word` only serves
        // as scratch space for the rest of it.
        if (word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        EXPECT_TRUE(table.contains(word)) << word;
    }
}

}  // namespace
