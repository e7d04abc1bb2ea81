#include "CslCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "CslFixture.h"

namespace {

namespace fs = std::filesystem;
using xpmp2test::TempFolder;
using xpmp2test::WritePackage;
using xpmp2test::XsbText;

class CslCatalogueTest : public testing::Test {
protected:
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& m : catalogue.models())
            out.push_back(m.name);
        return out;
    }
    static bool AnyHas(const std::vector<std::string>& notes, const std::string& part)
    {
        for (const auto& n : notes)
            if (n.find(part) != std::string::npos)
                return true;
        return false;
    }

    TempFolder dir;
    XPMP2::CslCatalogue catalogue;
};

TEST_F(CslCatalogueTest, FindsPackagesUpToFiveLevelsDown)
{
    WritePackage(dir.path() / "1/2/3/4/5", XsbText("Deep5", {{"M", "C172"}}), {"C172.obj"});
    WritePackage(dir.path() / "1/2/3/4/5/6", XsbText("Deep6", {{"M", "C172"}}), {"C172.obj"});
    WritePackage(dir.path() / "b", XsbText("Shallow", {{"M", "A320", "DLH", "D-AIPA"}}), {"A320.obj"});
    const auto result = catalogue.loadFolder(dir.path());
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.modelsAdded, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"Deep5/M", "Shallow/M"}));
    const auto& m = catalogue.models()[1];
    EXPECT_EQ(m.icao + "/" + m.airline + "/" + m.livery, "A320/DLH/D-AIPA");
    EXPECT_TRUE(fs::equivalent(m.objFile, dir.path() / "b/A320.obj"));
}

TEST_F(CslCatalogueTest, PackageLoadedTwiceAddsNothing)
{
    WritePackage(dir.path() / "csl/pkg", XsbText("Pkg", {{"A", "A320"}, {"B", "B738", "RYR"}}),
                 {"A320.obj", "B738.obj"});
    ASSERT_EQ(catalogue.loadFolder(dir.path() / "csl").modelsAdded, 2);
    // Again through the package folder itself, through a detour, and by a copy under the same name.
    const auto again = catalogue.loadFolder(dir.path() / "csl/pkg");
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.modelsAdded, 0);
    EXPECT_EQ(catalogue.loadFolder(dir.path() / "csl/pkg/../pkg").modelsAdded, 0);
    WritePackage(dir.path() / "copy", XsbText("Pkg", {{"C", "C172"}}), {"C172.obj"});
    const auto copy = catalogue.loadFolder(dir.path() / "copy");
    EXPECT_EQ(copy.modelsAdded, 0);
    EXPECT_TRUE(AnyHas(copy.notes, "already loaded from"));
    EXPECT_EQ(catalogue.models().size(), 2u);
}

TEST_F(CslCatalogueTest, FolderErrors)
{
    EXPECT_EQ(catalogue.loadFolder(dir.path() / "nope").error, "CSL folder not found: " + (dir.path() / "nope").string());
    fs::create_directories(dir.path() / "empty/sub");
    EXPECT_EQ(catalogue.loadFolder(dir.path() / "empty").error,
              "No xsb_aircraft.txt found in " + (dir.path() / "empty").string());
    // A file is not a folder.
    WritePackage(dir.path() / "p", XsbText("P", {}), {});
    EXPECT_NE(catalogue.loadFolder(dir.path() / "p/xsb_aircraft.txt").error, "");
}

// A link to a folder is followed while it stays inside the searched folder; one that leads out
// of it (to "/", to another library, in /proc to every process's working folder) is not.
TEST_F(CslCatalogueTest, LinksToFoldersOutsideTheSearchedFolderAreNotFollowed)
{
    WritePackage(dir.path() / "elsewhere/pkg", XsbText("Elsewhere", {{"M", "C172"}}), {"C172.obj"});
    WritePackage(dir.path() / "csl/real/pkg", XsbText("Inside", {{"M", "A320"}}), {"A320.obj"});
    fs::create_directories(dir.path() / "csl/links");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "csl/links/absolute-out");
    fs::create_directory_symlink("../../elsewhere", dir.path() / "csl/links/relative-out");
    fs::create_directory_symlink("/", dir.path() / "csl/links/root");
    fs::create_directory_symlink("../real", dir.path() / "csl/links/inside");
    const auto result = catalogue.loadFolder(dir.path() / "csl");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(names(), std::vector<std::string>{"Inside/M"}) << "found once, through the real folder or the link";

    // The searched folder may itself be reached through a link: what lies inside it counts.
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "picked");
    EXPECT_EQ(catalogue.loadFolder(dir.path() / "picked").modelsAdded, 1);
}

// However large the folder picked, one search looks at a bounded number of entries: it keeps
// what it found up to there and says where it stopped.
TEST_F(CslCatalogueTest, ASearchStopsAfterItsEntriesAndSaysWhere)
{
    // Each folder costs one entry and one per entry in it: the top folder 1 + 3, a/ 1 + 20 files,
    // then b/ and z/, packages of two files, 1 + 2 each; 31 in all, in that order.
    fs::create_directories(dir.path() / "a");
    for (int i = 0; i < 20; ++i) std::ofstream(dir.path() / "a" / ("texture" + std::to_string(i) + ".png")) << "x";
    WritePackage(dir.path() / "b", XsbText("B", {{"M", "A320"}}), {"A320.obj"});
    WritePackage(dir.path() / "z", XsbText("Z", {{"M", "C172"}}), {"C172.obj"});
    struct Case {
        const char* name;
        std::size_t limit;
        std::vector<std::string> models;
        bool stopped;
    } cases[] = {{"within the limit", 31, {"B/M", "Z/M"}, false},
                 {"past the limit after the first package", 27, {"B/M"}, true},
                 {"past the limit before any package", 10, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XPMP2::CslCatalogue bounded(c.limit);
        const auto result = bounded.loadFolder(dir.path());
        std::vector<std::string> found;
        for (const auto& m : bounded.models()) found.push_back(m.name);
        EXPECT_EQ(found, c.models);
        if (c.stopped) {
            EXPECT_EQ(result.error, "search of " + dir.path().string() + " stopped after " + std::to_string(c.limit) +
                                        " entries; pick the folder that holds the CSL packages");
        } else {
            EXPECT_EQ(result.error, "");
        }
    }
}

TEST_F(CslCatalogueTest, ModelWithMissingObjectIsSkippedOthersStay)
{
    // Liveries often share an object: a missing one is reported once, with the package and path.
    WritePackage(dir.path() / "p",
                 XsbText("P", {{"Here", "E190"}, {"Gone", "F16"}, {"AlsoGone", "F16", "USAF"}, {"There", "E190", "KLM"}}),
                 {"E190.obj"});
    const auto result = catalogue.loadFolder(dir.path());
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(names(), (std::vector<std::string>{"P/Here", "P/There"}));
    const std::string note = (dir.path() / "p/xsb_aircraft.txt").string() + ":5: model Gone skipped: object file not found: " +
                             (dir.path() / "p/F16.obj").string();
    EXPECT_EQ(std::count(result.notes.begin(), result.notes.end(), note), 1) << testing::PrintToString(result.notes);
    EXPECT_FALSE(AnyHas(result.notes, "AlsoGone"));
}

// Objects may live in another package, named by its export name, also one found later.
TEST_F(CslCatalogueTest, ObjectPathsNameTheirPackage)
{
    WritePackage(dir.path() / "a_user",
                 "EXPORT_NAME User\n"
                 "OBJ8_AIRCRAFT Borrowed\nOBJ8 SOLID YES Library/shared/body.obj\nICAO B738\n"
                 "OBJ8_AIRCRAFT Stray\nOBJ8 SOLID YES Nobody/body.obj\nICAO B738\n",
                 {});
    WritePackage(dir.path() / "b_lib", XsbText("Library", {}), {"shared/body.obj"});
    const auto result = catalogue.loadFolder(dir.path());
    EXPECT_EQ(names(), std::vector<std::string>{"User/Borrowed"});
    EXPECT_TRUE(fs::equivalent(catalogue.models()[0].objFile, dir.path() / "b_lib/shared/body.obj"));
    EXPECT_TRUE(AnyHas(result.notes, "Nobody/body.obj names no known package"));
}

TEST_F(CslCatalogueTest, ClearForgetsModelsAndPackages)
{
    WritePackage(dir.path(), XsbText("P", {{"A", "A320"}}), {"A320.obj"});
    catalogue.loadFolder(dir.path());
    catalogue.clear();
    EXPECT_TRUE(catalogue.models().empty());
    EXPECT_EQ(catalogue.loadFolder(dir.path()).modelsAdded, 1);
}

TEST_F(CslCatalogueTest, ShippedTestPackageLoadsCompletely)
{
    const auto result = catalogue.loadFolder(XPMP2_TEST_CSL_DIR);
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(result.notes.empty()) << result.notes.front();
    std::vector<std::string> types;
    for (const auto& m : catalogue.models())
        types.push_back(m.icao + (m.airline.empty() ? "" : "/" + m.airline));
    EXPECT_EQ(types, (std::vector<std::string>{"A320", "A320/BAW", "A320/DLH", "A20N/DLH", "B738", "B738/RYR",
                                               "C172", "F16", "E190"}));
    EXPECT_EQ(catalogue.models()[0].name, "SelvaraTestCSL/A320");
    EXPECT_GT(catalogue.models()[0].vertOfs, 0.0f);
}

}  // namespace
