// The CSL folders: the path forms, the search order, duplicates, the additional folder, what
// the kit is handed, and the rescan.
#include <fstream>

#include <unistd.h>

#include "CslPaths.h"
#include "EngineFixture.h"
#include "XPMPMultiplayer.h"
#include "support/TestNames.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using selvara_test::LineOrder;
using selvara_test::LinesContaining;

struct NormalCase {
    const char* input;
    const char* expected;
};

void PrintTo(const NormalCase& c, std::ostream* os)
{
    *os << c.input << " becomes " << c.expected;
}

class NormalFolderTest : public testing::TestWithParam<NormalCase> {};

TEST_P(NormalFolderTest, NormalisesAndDropsTrailingSlashes)
{
    EXPECT_EQ(NormalFolder(GetParam().input), GetParam().expected);
}

// The expected results follow from the text alone. In ".../Selvara/Resources//.." the double slash
// counts as one, so the parent step removes Resources and leaves ".../Selvara". A root keeps its
// slash, as "/" and "C:/" show, and an empty path stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, NormalFolderTest,
                         testing::Values(NormalCase{"/x/Resources/plugins/Selvara/Resources/../..", "/x/Resources/plugins"},
                                         NormalCase{"/x/Resources/plugins/Selvara/Resources//..", "/x/Resources/plugins/Selvara"},
                                         NormalCase{"/a/b/", "/a/b"}, NormalCase{"/", "/"},
                                         NormalCase{"x/y/../z", "x/z"}, NormalCase{"/a/./b/../c/", "/a/c"},
                                         NormalCase{"/a/b//", "/a/b"}, NormalCase{"/a/b/.", "/a/b"},
                                         NormalCase{"//", "/"}, NormalCase{"C:/", "C:/"}, NormalCase{"C://", "C:/"},
                                         NormalCase{"C:/CSL/", "C:/CSL"}, NormalCase{"", ""}),
                         [](const auto& param) { return selvara_test::TextName(param.param.input); });

// Works on real folders, because links and canonical paths depend on what is on the disk. The xp
// folder plays the X-Plane folder, and elsewhere is its neighbour outside it.
class KitRelativePathTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folders.
        base = fs::temp_directory_path() / ("selvara-kitpath-" + std::to_string(::getpid()));
        fs::create_directories(base / "xp" / "Resources" / "plugins" / "Selvara" / "CSL");
        fs::create_directories(base / "elsewhere" / "CSL");
        // X-Plane reports its system folder with a slash at the end, so the tests pass it in that
        // form.
        systemFolder = (base / "xp").string() + "/";
    }
    void TearDown() override { fs::remove_all(base); }
    fs::path base;
    std::string systemFolder;
};

TEST_F(KitRelativePathTest, FoldersAreHandedOverRelativeToTheXPlaneFolder)
{
    struct Case {
        std::string folder;
        std::string expected;
    };
    // Inside the X-Plane folder the prefix falls away; outside it, parent steps lead there: from
    // base/xp to base/elsewhere/CSL is "../elsewhere/CSL". The X-Plane folder itself becomes "."
    // and not an empty string.
    const std::vector<Case> cases = {
        {(base / "xp/Resources/plugins/Selvara/CSL").string(), "Resources/plugins/Selvara/CSL"},
        {(base / "elsewhere/CSL").string(), "../elsewhere/CSL"},
        // Canonical as far as the folder exists, normal beyond.
        {(base / "xp/Resources/plugins/Selvara/../Selvara/CSL/not/yet").string(), "Resources/plugins/Selvara/CSL/not/yet"},
        {(base / "xp").string(), "."},
        // A relative folder cannot be related to the X-Plane folder: as it is.
        {"some/relative/CSL", "some/relative/CSL"},
    };
    for (const Case& c : cases) EXPECT_EQ(KitRelativePath(c.folder, systemFolder), c.expected) << c.folder;
}

TEST_F(KitRelativePathTest, ALinkIsFollowedToWhereItLeads)
{
    // The link lies outside xp but points into it. Working on the text alone would give "../link",
    // so the expected result needs the link resolved first.
    fs::create_directory_symlink(base / "xp" / "Resources" / "plugins" / "Selvara" / "CSL", base / "link");
    EXPECT_EQ(KitRelativePath((base / "link").string(), systemFolder), "Resources/plugins/Selvara/CSL");
}

class CslFoldersTest : public EngineTest {
protected:
    fs::path plugins() const { return root_.pluginsFolder(); }
    std::string ownCsl() const { return (pluginFolder() / "CSL").string(); }
    // In the order the engine is expected to search them, after the additional and the own folder.
    // Tests pick entries by index, so a change of order here changes what they install.
    std::vector<std::string> sharedFolders() const
    {
        return {(plugins() / "IVAO_CSL").string(), (plugins() / "xPilot/Resources/CSL").string(),
                (plugins() / "LiveTraffic/Resources/CSL").string(),
                (plugins() / "LiveTraffic/Resources/ShippedCSL").string()};
    }
    static void SetCustomPath(const std::string& path)
    {
        // The length goes without a terminating zero, and an empty path is a write of zero bytes.
        // The cast is there because the SDK takes a non-const pointer.
        XPLMSetDatab(XPLMFindDataRef("quorl/config/csl_custom_path"), const_cast<char*>(path.data()), 0,
                     static_cast<int>(path.size()));
    }
    static std::string CslPathDataRef()
    {
        // Asks for the length with a null buffer first, then reads that many bytes into a string
        // of the right size.
        XPLMDataRef ref = XPLMFindDataRef("quorl/status/csl_path");
        std::string text(static_cast<std::size_t>(XPLMGetDatab(ref, nullptr, 0, 0)), '\0');
        XPLMGetDatab(ref, text.data(), 0, static_cast<int>(text.size()));
        return text;
    }
    // The form in which the engine lists its folders: one line feed between two entries and none
    // at the end, so no folders give an empty string.
    static std::string Joined(const std::vector<std::string>& folders)
    {
        std::string text;
        for (const std::string& folder : folders) text += (text.empty() ? "" : "\n") + folder;
        return text;
    }
    static std::vector<std::string> ScanLines(const std::vector<std::string>& folders)
    {
        std::vector<std::string> lines;
        for (const std::string& folder : folders) lines.push_back("TCASTraffic: scanned CSL folder " + folder);
        return lines;
    }
    // Log lines that report scanning exactly this folder.
    static std::size_t ScannedTimes(const std::string& folder)
    {
        std::size_t count = 0;
        for (const std::string& line : LinesContaining(xplaneLog(), "TCASTraffic: scanned CSL folder ")) {
            // Compares the end of the line, so that a scan of a folder below this one, whose line
            // merely contains the path, is not counted.
            if (line.ends_with("scanned CSL folder " + folder)) ++count;
        }
        return count;
    }
    // A package of one model under its own export name, so the kit counts it as new.
    static void WritePackage(const fs::path& folder, const std::string& exportName, const std::string& icao)
    {
        fs::create_directories(folder / "model");
        // An object with no geometry; the tests count and match models but draw none from here.
        std::ofstream(folder / "model" / "model.obj") << "I\n800\nOBJ\n\nPOINT_COUNTS 0 0 0 0\n";
        // The object path starts with the export name, which stands for the package's folder:
        // "Extra/model/model.obj" is the file model/model.obj written above. Two packages in one
        // test therefore need different export names.
        std::ofstream(folder / "xsb_aircraft.txt") << "EXPORT_NAME " << exportName << "\n\nOBJ8_AIRCRAFT " << icao
                                                   << "\nOBJ8 SOLID YES " << exportName << "/model/model.obj\nICAO "
                                                   << icao << "\n";
    }
};

TEST_F(CslFoldersTest, SearchesTheSixFoldersInOrderAndListsThemInCslPath)
{
    const fs::path custom = root_.path() / "MyModels";
    // The additional folder comes first, then the own one, then the four shared ones, which makes
    // six.
    std::vector<std::string> expected = {custom.string(), ownCsl()};
    for (const std::string& shared : sharedFolders()) expected.push_back(shared);
    for (const std::string& folder : expected) InstallTestCsl(folder);

    engine();
    // Set before the kit starts, so that the first scan already includes it and no rescan is
    // needed.
    SetCustomPath(custom.string());
    startKit();

    EXPECT_EQ(engine().cslFolders(), Joined(expected));
    EXPECT_EQ(CslPathDataRef(), Joined(expected));
    // LineOrder gives -1 from the first missing needle on, so a last position of 0 or more proves
    // that each scan line was found, and in this order. The count below then rules out further
    // scans.
    const std::vector<int> order = LineOrder(xplaneLog(), ScanLines(expected));
    EXPECT_GE(order.back(), 0) << xplaneLog();
    EXPECT_EQ(LinesContaining(xplaneLog(), "TCASTraffic: scanned CSL folder").size(), expected.size());
    EXPECT_GT(XPMPGetNumberOfInstalledModels(), 0);
}

TEST_F(CslFoldersTest, MissingFoldersAreLeftOutAndAFolderIsListedOnce)
{
    // Just two of the folders exist. The additional path normalises to the own CSL folder, so it
    // must merge with that entry and not add a second one.
    InstallTestCsl(ownCsl());
    InstallTestCsl(sharedFolders()[2]);
    engine();
    // The additional folder written with a parent step, naming the own CSL folder.
    SetCustomPath((pluginFolder() / "lin_x64" / ".." / "CSL").string());
    startKit();
    EXPECT_EQ(engine().cslFolders(), Joined({ownCsl(), sharedFolders()[2]}));
    EXPECT_EQ(ScannedTimes(ownCsl()), 1u);
}

TEST_F(CslFoldersTest, TheAdditionalFolderIsSearchedInItsNormalForm)
{
    const fs::path folder = root_.path() / "x" / "z";
    InstallTestCsl(folder);
    // The system resolves "x/y/../z" only if y exists. With y in place the path is valid as
    // written, so the test is about how it is listed, not whether it can be found.
    fs::create_directories(root_.path() / "x" / "y");
    engine();
    SetCustomPath((root_.path() / "x" / "y" / ".." / "z").string());
    startKit();
    EXPECT_EQ(engine().cslFolders(), folder.string());
    EXPECT_EQ(ScannedTimes(folder.string()), 1u);
}

// The window looks for the additional folder in the list in its normal form.
TEST_F(CslFoldersTest, EverySpellingOfTheAdditionalFolderIsListedInTheOneNormalForm)
{
    InstallTestCsl(ownCsl());
    const fs::path extra = root_.path() / "Extra";
    WritePackage(extra, "Extra", "B744");
    startKit();
    // The spellings end in "Extra/", "Extra//", "Extra/./" and "x/../Extra/". This test creates no
    // folder x, so the last one works only when it is normalised before the disk is asked.
    for (const std::string& spelling : {extra.string() + "/", extra.string() + "//", (extra / "." / "").string(),
                                        (extra.parent_path() / "x" / ".." / "Extra" / "").string()}) {
        SCOPED_TRACE(spelling);
        // Clearing the setting first makes each spelling a change of folder. Without it the later
        // ones would count as the folder already searched, and the list would still come from the
        // first.
        SetCustomPath("");
        runFrames(2);
        SetCustomPath(spelling);
        runFrames(2);
        EXPECT_EQ(engine().cslFolders(), Joined({NormalFolder(spelling), ownCsl()}));
        EXPECT_EQ(NormalFolder(spelling), extra.string());
    }
}

TEST_F(CslFoldersTest, AnAdditionalFolderThatIsAFileOrMissingIsSkippedSilently)
{
    InstallTestCsl(ownCsl());
    const fs::path file = root_.path() / "not-a-folder";
    std::ofstream(file) << "x";
    for (const std::string& custom : {file.string(), (root_.path() / "missing").string()}) {
        // Each path gets a new engine, so the second does not build on the state left by the
        // first.
        stopEngine();
        engine();
        SetCustomPath(custom);
        startKit();
        EXPECT_EQ(engine().cslFolders(), ownCsl());
        // The path must not turn up anywhere in the log, neither in a warning nor in a scan line.
        EXPECT_TRUE(LinesContaining(xplaneLog(), custom).empty()) << xplaneLog();
    }
}

TEST_F(CslFoldersTest, AResourceFolderEndingInASlashGivesTrimmedFolders)
{
    InstallTestCsl(ownCsl());
    InstallTestCsl(sharedFolders()[0]);
    installKitResources();
    // Calls initXPMP2 directly to control the exact spelling of its argument, which is why the
    // kit's resources are installed by hand first. Parent steps appended to this path give
    // "Resources//..", the form covered in NormalFolderTest.
    engine().initXPMP2(resourceFolder().string() + "/");
    EXPECT_EQ(engine().cslFolders(), Joined({ownCsl(), sharedFolders()[0]}));
}

TEST_F(CslFoldersTest, WithoutAnyFolderCslPathNamesTheUsualPlace)
{
    startKit();
    const std::string ivao = sharedFolders()[0];
    // With nothing installed, the dataref names the folder where models usually go, although it
    // does not exist, and the warning points to the same place.
    EXPECT_EQ(CslPathDataRef(), ivao);
    EXPECT_EQ(LinesContaining(xplaneLog(), "[WARNING] TCASTraffic: no CSL models found -- install some into " + ivao)
                  .size(),
              1u)
        << xplaneLog();
}

TEST_F(CslFoldersTest, AKitThatCannotStartLeavesEverythingEmpty)
{
    // The own folder does hold models, so the empty path and the missing scan lines can come only
    // from the failed start.
    InstallTestCsl(ownCsl());
    engine().initXPMP2((pluginFolder() / "NoResources").string());
    EXPECT_EQ(CslPathDataRef(), "");
    EXPECT_EQ(LinesContaining(xplaneLog(),
                              "[WARNING] TCASTraffic: XPMP2 initialization failed, intruders will not be rendered: ")
                  .size(),
              1u);
    EXPECT_TRUE(LinesContaining(xplaneLog(), "scanned CSL folder").empty());
}

TEST_F(CslFoldersTest, AFolderTheKitCannotReadIsReportedAndTheScanGoesOn)
{
    fs::create_directories(ownCsl());  // exists, but holds no package
    InstallTestCsl(sharedFolders()[1]);
    startKit();
    // A folder without a package gets one warning but stays in the list. The shared folder after
    // it must still be scanned, so one bad folder does not end the search.
    EXPECT_EQ(LinesContaining(xplaneLog(), "[WARNING] TCASTraffic: CSL folder " + ownCsl() + " reported: ").size(), 1u)
        << xplaneLog();
    EXPECT_EQ(ScannedTimes(sharedFolders()[1]), 1u);
    EXPECT_EQ(engine().cslFolders(), Joined({ownCsl(), sharedFolders()[1]}));
}

TEST_F(CslFoldersTest, TheKitIsHandedTheFolderRelativeToTheXPlaneFolder)
{
    // The additional folder is a link to a package inside the X-Plane folder; the kit, which
    // resolves what it is handed against the X-Plane folder, then reads it from there.
    const fs::path store = root_.path() / "store" / "csl";
    WritePackage(store, "Linked", "B744");
    const fs::path link = fs::temp_directory_path() / ("selvara-csl-link-" + std::to_string(::getpid()));
    // Creating a link fails when the name is taken, so one left behind by an earlier run with the
    // same process id has to go first.
    fs::remove(link);
    fs::create_directory_symlink(store, link);
    engine();
    SetCustomPath(link.string());
    startKit();
    // The link lies outside the test's root and is not removed with it. The scan has finished by
    // now and no longer needs it.
    fs::remove(link);
    // The engine's list keeps the link as the user wrote it, while the kit's own log line names
    // the folder it leads to. The comma in the needle marks the end of the path, so a longer path
    // does not match.
    EXPECT_EQ(engine().cslFolders(), link.string());
    EXPECT_EQ(LinesContaining(xplaneLog(), "CSL model(s) from " + store.string() + ",").size(), 1u) << xplaneLog();
}

TEST_F(CslFoldersTest, RescanReportsTheNewModels)
{
    InstallTestCsl(ownCsl());
    startKit();
    const int installed = XPMPGetNumberOfInstalledModels();
    // Writing the dataref only makes the request; the scan happens in the frame that follows. With
    // nothing added on disk, the total stays and 0 are new.
    XPLMSetDatai(XPLMFindDataRef("quorl/config/csl_rescan_requested"), 1);
    runFrames(1);
    EXPECT_EQ(LinesContaining(xplaneLog(), "[INFO] TCASTraffic: CSL rescan complete -- " + std::to_string(installed) +
                                               " model(s) installed (0 new)")
                  .size(),
              1u)
        << xplaneLog();

    // Adds one model in the last shared folder, which did not exist at the start, so the rescan
    // has to look for folders again and not just reread the known ones. This time the request
    // comes from the command.
    WritePackage(sharedFolders()[3], "Shipped", "B744");
    ASSERT_TRUE(sim().runCommand("quorl/rescan_csl", xpsim::CommandCall::Once));
    runFrames(1);
    EXPECT_EQ(LinesContaining(xplaneLog(), "[INFO] TCASTraffic: CSL rescan complete -- " +
                                               std::to_string(installed + 1) + " model(s) installed (1 new)")
                  .size(),
              1u)
        << xplaneLog();
    EXPECT_EQ(engine().cslFolders(), Joined({ownCsl(), sharedFolders()[3]}));
}

TEST_F(CslFoldersTest, ChangingTheAdditionalFolderRescansInTheNextFrame)
{
    InstallTestCsl(ownCsl());
    startKit();
    const fs::path extra = root_.path() / "Extra";
    WritePackage(extra, "Extra", "B744");
    SetCustomPath(extra.string());
    runFrames(1);
    EXPECT_EQ(engine().cslFolders(), Joined({extra.string(), ownCsl()}));
    // WritePackage holds a single model, so one new model shows that the package was really loaded
    // and not merely listed.
    EXPECT_EQ(LinesContaining(xplaneLog(), "(1 new)").size(), 1u) << xplaneLog();
}

// A scan of a large tree takes seconds: writing the folder already searched, however spelt,
// searches nothing again; a new folder or a rescan request does.
TEST_F(CslFoldersTest, OnlyANewAdditionalFolderRescans)
{
    InstallTestCsl(ownCsl());
    const fs::path extra = root_.path() / "Extra";
    WritePackage(extra, "Extra", "B744");
    startKit();
    // Counts the rescans logged so far, so the numbers below add up over the whole test: 1 after
    // the first change, still 1 after the respellings, then 2 and 3. The scan at the start is not
    // among them.
    const auto rescans = [&] { return LinesContaining(xplaneLog(), "TCASTraffic: CSL rescan complete").size(); };
    SetCustomPath(extra.string());
    runFrames(2);
    ASSERT_EQ(rescans(), 1u);
    for (const std::string& spelling : {extra.string(), extra.string() + "/", (extra / "." / "").string(),
                                        (extra.parent_path() / "x" / ".." / "Extra").string()}) {
        SetCustomPath(spelling);
        runFrames(2);
    }
    EXPECT_EQ(rescans(), 1u) << xplaneLog();

    // The own folder was searched before, but not as the additional folder, so this is a change
    // and rescans.
    SetCustomPath(ownCsl());
    runFrames(2);
    EXPECT_EQ(rescans(), 2u);
    // The folder is unchanged here, so the third rescan comes from the request alone.
    XPLMSetDatai(XPLMFindDataRef("quorl/config/csl_rescan_requested"), 1);
    runFrames(2);
    EXPECT_EQ(rescans(), 3u);
}

// A folder whose links lead back into it holds no end of entries: the rescan's search of it
// stops at its limit with one warning naming the folder, and the models found stay.
TEST_F(CslFoldersTest, AFolderWithoutEndStopsItsSearchWithOneWarning)
{
    InstallTestCsl(ownCsl());
    startKit();
    const int installed = XPMPGetNumberOfInstalledModels();
    const fs::path loops = root_.path() / "loops";
    fs::create_directories(loops);
    // Each link points to the folder it lies in, so every level shows the same ten names again.
    // Five levels already make 10 + 100 + 1000 + 10000 + 100000 = 111110 paths, more than the
    // limit of 100000.
    for (int i = 0; i < 10; ++i) fs::create_directory_symlink(".", loops / ("again" + std::to_string(i)));
    SetCustomPath(loops.string());
    runFrames(2);
    // The needle names no folder, so a count of one also shows that the own CSL folder caused no
    // warning.
    const std::vector<std::string> warnings = LinesContaining(xplaneLog(), "[WARNING] TCASTraffic: CSL folder ");
    ASSERT_EQ(warnings.size(), 1u) << xplaneLog();
    EXPECT_NE(warnings[0].find("TCASTraffic: CSL folder " + loops.string() + " reported: search of "), std::string::npos)
        << warnings[0];
    // The start and the end of the message are checked separately, which leaves the text after
    // "search of" open.
    EXPECT_TRUE(warnings[0].ends_with(" stopped after 100000 entries; pick the folder that holds the CSL packages"))
        << warnings[0];
    EXPECT_EQ(XPMPGetNumberOfInstalledModels(), installed);
    // The rescan still reports its completion, so reaching the limit ends the search of that
    // folder and not the whole rescan.
    EXPECT_EQ(LinesContaining(xplaneLog(), "TCASTraffic: CSL rescan complete").size(), 1u);
}

}  // namespace
