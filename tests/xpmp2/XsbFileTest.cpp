/*
 * Feeds package descriptions to ParseXsbFile as text in memory and checks the models and notes
 * that come back. A well-formed text must give its models without a note, while each row of the
 * fault table must give a note that says what was wrong. The last test puts a model of an older
 * format between two usable ones.
 */
#include "XsbFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

namespace {

using XPMP2::ParseXsbFile;
using XPMP2::XsbFile;

// The path is only a label here, nothing is opened; the fault test expects it at the start of each
// note.
XsbFile Parse(const std::string& text)
{
    std::istringstream in(text);
    return ParseXsbFile(in, "pkg/xsb_aircraft.txt");
}

bool AnyNoteHas(const XsbFile& file, const std::string& part)
{
    for (const auto& note : file.notes)
        if (note.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(XsbFile, ReadsModelsWithTheirMatchingLines)
{
    // The text mixes CRLF and LF endings, a blank line and an indented line. HASGEAR is passed
    // over silently, since the notes must stay empty.
    const auto file = Parse(
        "# a comment line\r\n"
        "EXPORT_NAME Test_Pkg\r\n"
        "DEPENDENCY Other_Pkg\n"
        "\n"
        "OBJ8_AIRCRAFT A320 generic\n"
        "OBJ8 GLASS YES Test_Pkg/glass.obj\n"
        "OBJ8 SOLID YES Test_Pkg/a320/body.obj tex.png tex_LIT.png\n"
        "\tICAO A320\n"
        "VERT_OFFSET 2.5\n"
        "HASGEAR YES\n"
        "OBJ8_AIRCRAFT B738_RYR\n"
        "OBJ8 SOLID YES Other_Pkg/b738.obj\n"
        "AIRLINE B738 RYR\n"
        "OBJ8_AIRCRAFT A20N_DLH\n"
        "OBJ8 SOLID YES Test_Pkg/a20n.obj\n"
        "LIVERY A20N DLH D-AINA\n");
    EXPECT_EQ(file.exportName, "Test_Pkg");
    EXPECT_TRUE(file.notes.empty()) << file.notes.front();
    ASSERT_EQ(file.models.size(), 3u);
    const auto& a = file.models[0];
    EXPECT_EQ(a.name, "A320 generic");
    // The GLASS object comes first in the text, yet the SOLID one is taken, without the texture
    // names behind it.
    EXPECT_EQ(a.objRef, "Test_Pkg/a320/body.obj");
    EXPECT_EQ(a.icao, "A320");
    EXPECT_EQ(a.airline, "");
    EXPECT_FLOAT_EQ(a.vertOfs, 2.5f);
    // Lines count from 1, comments and blank lines included.
    EXPECT_EQ(a.line, 5);
    const auto& b = file.models[1];
    EXPECT_EQ(b.objRef, "Other_Pkg/b738.obj");
    EXPECT_EQ(b.icao + "/" + b.airline + "/" + b.livery, "B738/RYR/");
    // The 2.5 of the model before must not carry over.
    EXPECT_FLOAT_EQ(b.vertOfs, 0.0f);
    const auto& c = file.models[2];
    EXPECT_EQ(c.icao + "/" + c.airline + "/" + c.livery, "A20N/DLH/D-AINA");
}

// One row: `what` names the test, `text` follows an EXPORT_NAME line, `models` is how many models
// survive and `note` is a part that some note must contain.
struct FaultCase {
    const char* what;
    const char* text;
    std::size_t models;
    const char* note;
};

// googletest finds this through the argument's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.what;
}

class XsbFileFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(XsbFileFaults, SkipsWhatItCannotUseAndSaysWhy)
{
    const auto& c = GetParam();
    const auto file = Parse(std::string("EXPORT_NAME P\n") + c.text);
    EXPECT_EQ(file.models.size(), c.models);
    EXPECT_TRUE(AnyNoteHas(file, c.note)) << "no note containing '" << c.note << "'";
    for (const auto& note : file.notes)
        EXPECT_EQ(note.rfind("pkg/xsb_aircraft.txt:", 0), 0u) << note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XsbFileFaults,
    testing::Values(
        FaultCase{"no solid object", "OBJ8_AIRCRAFT X\nOBJ8 GLASS YES P/g.obj\nICAO A320\n", 0, "no OBJ8 SOLID"},
        FaultCase{"no type", "OBJ8_AIRCRAFT X\nOBJ8 SOLID YES P/x.obj\n", 0, ":2: model X has no ICAO type"},
        FaultCase{"bad offset keeps model", "OBJ8_AIRCRAFT X\nOBJ8 SOLID YES P/x.obj\nICAO C172\nVERT_OFFSET 1,5\n",
                  1, "VERT_OFFSET needs a number"},
        FaultCase{"type outside a model", "ICAO A320\n", 0, "ICAO outside a model"},
        FaultCase{"short airline line", "OBJ8_AIRCRAFT X\nOBJ8 SOLID YES P/x.obj\nICAO A320\nAIRLINE A321\n", 1,
                  "AIRLINE line is missing values"},
        FaultCase{"nameless model", "OBJ8_AIRCRAFT\nOBJ8 SOLID YES P/x.obj\nICAO A320\n", 0, "without a name"},
        FaultCase{"second export name", "EXPORT_NAME Q\n", 0, "second EXPORT_NAME"}),
    [](const auto& tc) {
        // Test names may hold only letters, digits and underscores: "no type" becomes "no_type".
        // The names must still differ from each other after that.
        std::string name = tc.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// An old-format model between two OBJ8 models must not take over their matching lines.
TEST(XsbFile, OlderFormatModelEndsThePreviousModel)
{
    const auto file = Parse(
        "EXPORT_NAME P\n"
        "OBJ8_AIRCRAFT First\nOBJ8 SOLID YES P/a.obj\nICAO A320\n"
        "OBJECT old.obj\nICAO B744\n"
        "OBJ8_AIRCRAFT Second\nOBJ8 SOLID YES P/b.obj\nICAO E190\n");
    ASSERT_EQ(file.models.size(), 2u);
    EXPECT_EQ(file.models[0].icao, "A320");
    EXPECT_EQ(file.models[1].icao, "E190");
    EXPECT_TRUE(AnyNoteHas(file, "OBJECT model (older CSL format) not supported"));
    // A single note: the ICAO line of the skipped model must not be reported as standing outside a
    // model.
    EXPECT_EQ(file.notes.size(), 1u);
}

}  // namespace
