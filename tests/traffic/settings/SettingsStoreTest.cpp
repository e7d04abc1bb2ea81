// The engine's settings file against the stand-in simulator: what start-up loads into the
// datarefs, what a save writes, the warnings of a failed save, and the autosave deadline.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClientDataRefs.h"
#include "EngineFixture.h"
#include "SettingsFile.h"
#include "SettingsTestSupport.h"
#include "support/CaseName.h"
#include "support/FileSizeLimit.h"
#include "support/Privileges.h"
#include "support/SpecialFiles.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;

using client::Value;
using Expectation = std::pair<std::string, Value>;

// Builds a per-slot array from its first values: Floats({20.0f}) is 20 followed by seven zeros.
// The length has to be eight because whole arrays are compared.
std::vector<float> Floats(std::initializer_list<float> first)
{
    std::vector<float> values(first);
    values.resize(8, 0.0f);
    return values;
}

// Start-up loading happens when the engine comes up, which these tests trigger by their first
// engine() call. A test that needs a file therefore writes it before that call, and one that
// checks a reload calls stopEngine() and then engine() again.
class SettingsStoreTest : public EngineTest {
protected:
    fs::path iniPath() const { return root_.preferencesFolder() / "Selvara.ini"; }
    // Binary mode keeps the bytes as given, so a case can hold CR LF line ends or a byte order
    // mark.
    void writeIni(const std::string& text) const { std::ofstream(iniPath(), std::ios::binary) << text; }
    std::string ini() const { return selvara_test::ReadFile(iniPath()); }

    // The second argument only shows the type wanted; its alternative of Value is the one the
    // caller gets back.
    static Value read(const std::string& name, const Value& like) { return client::Read(name, like); }
    static void write(const std::string& name, const Value& value) { client::Write(name, value); }

    // The expected value doubles as the type to read. Both sides are compared in their described
    // form, so a mismatch prints readable values next to the dataref's name.
    static void expectValues(const std::vector<Expectation>& expected)
    {
        for (const auto& [name, value] : expected) {
            EXPECT_EQ(client::Describe(read(name, value)), client::Describe(value)) << name;
        }
    }

    // Most log checks expect exactly 1 and not merely a match, so a message that is repeated fails
    // as well as one that is absent. The cast avoids comparing signed with unsigned in EXPECT_EQ.
    static int count(const std::string& text, const std::string& needle)
    {
        return static_cast<int>(selvara_test::LinesContaining(text, needle).size());
    }
};

TEST_F(SettingsStoreTest, FileLiesInThePreferencesFolder)
{
    EXPECT_EQ(fs::path(TCASTraffic::configFilePath()), iniPath());
}

TEST_F(SettingsStoreTest, WithoutAFileTheInitialValuesStandAndNothingIsLogged)
{
    engine();
    // These starting values differ from the defaults used for keys a file leaves out: with no file
    // there is one slot at 20 nm, while a file without those keys gives no slots and a distance of
    // 0.
    expectValues({{"quorl/config/num_targets", 1},
                  {"quorl/config/distance_nm", Floats({20.0f})},
                  {"quorl/config/ra_rate_fpm", 1500.0f},
                  {"quorl/intruder/5/icao_type", std::string("A320")}});
    EXPECT_EQ(xplaneLog().find("loaded configuration"), std::string::npos);
    EXPECT_FALSE(engine().isAutosavePending());
    EXPECT_FALSE(fs::exists(iniPath()));
}

TEST_F(SettingsStoreTest, AFolderInTheFilesPlaceLoadsNothing)
{
    // A folder at that path exists but holds no settings, so existence alone must not count as a
    // loaded file.
    fs::create_directories(iniPath());
    engine();
    expectValues({{"quorl/config/num_targets", 1}, {"quorl/config/distance_nm", Floats({20.0f})}});
    EXPECT_EQ(xplaneLog().find("loaded configuration"), std::string::npos);
}

// One start-up: the file's text and the datarefs it must produce. Datarefs not listed are not
// checked.
struct LoadCase {
    const char* name;
    std::string file;
    std::vector<Expectation> expected;
};

// Describes a case by its size, because the file text would flood the test output and may hold
// unprintable bytes.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << "a " << c.file.size() << "-byte file, " << c.expected.size()
        << (c.expected.size() == 1 ? " dataref" : " datarefs") << " checked";
}

class SettingsLoad : public SettingsStoreTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoad, StartUpLoadsTheFileIntoTheDatarefs)
{
    writeIni(GetParam().file);
    engine();
    expectValues(GetParam().expected);
    // The message must appear exactly once, which also shows that the file was really read and the
    // values are not just the starting ones.
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: loaded configuration from " + iniPath().string()), 1);
    // Loading writes the same datarefs as a user's change does, but must not count as one:
    // otherwise each start would rewrite the file ten seconds later.
    EXPECT_FALSE(engine().isAutosavePending()) << "loading arms no autosave";
    EXPECT_EQ(std::get<int>(read("quorl/config/csl_rescan_requested", 0)), 0) << "and requests no rescan";
}

// The slot value for keys a file leaves out; declared ahead of the cases that use it.
const std::vector<float> kZeros(8, 0.0f);

// Section [targetN] counts from 0 and the intruder datarefs from 1, so [target2] fills array index
// 2 and quorl/intruder/3. In the hand-edited case the second [general] continues the first and the
// last num_targets wins, giving 4; the 6 under [extra] and the speed under [target9] go nowhere.
// "lots" reads as 0, not as the default 1500, "2e2kt" reads as 200, and the blank after BAW is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoad,
    testing::Values(
        LoadCase{"MissingKeysTakeTheirDefaults", "[general]\nauto_regenerate=0\n",
                 {{"quorl/config/num_targets", 0},
                  {"quorl/config/ra_rate_fpm", 1500.0f},
                  {"quorl/config/auto_regenerate", 0},
                  {"quorl/config/distance_nm", kZeros},
                  {"quorl/config/bearing_deg", kZeros},
                  {"quorl/config/speed_kt", kZeros},
                  {"quorl/config/collision_detection_enabled", std::vector<int>(8, 1)},
                  {"quorl/intruder/1/icao_type", std::string("A320")},
                  {"quorl/config/fighter/position_dir_deg", 315.0f}}},
        LoadCase{"TooManySlotsLoadAsEight", "[general]\nnum_targets=12\n", {{"quorl/config/num_targets", 8}}},
        LoadCase{"NegativeSlotsLoadAsNone", "[general]\nnum_targets=-3\n", {{"quorl/config/num_targets", 0}}},
        LoadCase{"EverySectionReachesItsDatarefs",
                 "[general]\nnum_targets=3\nra_rate_fpm=2500\nauto_regenerate=0\nwindow_visible=1\n"
                 "csl_custom_path=/opt/csl\n\n[target2]\ndistance_nm=7.5\nbearing_deg=270\naltitude_offset_ft=-500\n"
                 "speed_kt=420\nra_reaction_enabled=1\nta_to_ra_extend_sec=12\nta_only=1\n"
                 "lateral_offset_dir_deg=45\nlateral_offset_ft=800\ncollision_detection_enabled=0\n"
                 "icao_type=B738\nairline=DLH\n\n[fighter]\nposition_dir_deg=90\nposition_distance_ft=1000\n"
                 "altitude_offset_ft=-20\nicao_type=F16\nairline=USAF\n",
                 {{"quorl/config/num_targets", 3},
                  {"quorl/config/ra_rate_fpm", 2500.0f},
                  {"quorl/config/window_visible", 1},
                  {"quorl/config/csl_custom_path", std::string("/opt/csl")},
                  {"quorl/config/distance_nm", std::vector<float>{0, 0, 7.5f, 0, 0, 0, 0, 0}},
                  {"quorl/config/bearing_deg", std::vector<float>{0, 0, 270, 0, 0, 0, 0, 0}},
                  {"quorl/config/altitude_offset_ft", std::vector<float>{0, 0, -500, 0, 0, 0, 0, 0}},
                  {"quorl/config/speed_kt", std::vector<float>{0, 0, 420, 0, 0, 0, 0, 0}},
                  {"quorl/config/ra_reaction_enabled", std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0}},
                  {"quorl/config/ta_to_ra_extend_sec", std::vector<float>{0, 0, 12, 0, 0, 0, 0, 0}},
                  {"quorl/config/ta_only", std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0}},
                  {"quorl/config/lateral_offset_dir_deg", std::vector<float>{0, 0, 45, 0, 0, 0, 0, 0}},
                  {"quorl/config/lateral_offset_ft", std::vector<float>{0, 0, 800, 0, 0, 0, 0, 0}},
                  {"quorl/config/collision_detection_enabled", std::vector<int>{1, 1, 0, 1, 1, 1, 1, 1}},
                  {"quorl/intruder/3/icao_type", std::string("B738")},
                  {"quorl/intruder/3/airline", std::string("DLH")},
                  {"quorl/config/fighter/position_dir_deg", 90.0f},
                  {"quorl/config/fighter/position_distance_ft", 1000.0f},
                  {"quorl/config/fighter/altitude_offset_ft", -20.0f},
                  {"quorl/fighter/icao_type", std::string("F16")},
                  {"quorl/fighter/airline", std::string("USAF")}}},
        LoadCase{"HandEditedFileWithMarkLineEndsAndJunk",
                 "\xEF\xBB\xBF[general]\r\nnum_targets=5\r\n[extra]\r\nnum_targets=6\r\n[general]\r\n"
                 "num_targets=2\r\nnum_targets=4\r\nra_rate_fpm=lots\r\nwindow_visible=1 # shown\r\n"
                 "[target1]\r\nspeed_kt=2e2kt\r\nairline=BAW \r\n[target9]\r\nspeed_kt=999\r\n",
                 {{"quorl/config/num_targets", 4},
                  {"quorl/config/ra_rate_fpm", 0.0f},
                  {"quorl/config/window_visible", 1},
                  {"quorl/config/speed_kt", std::vector<float>{0, 200, 0, 0, 0, 0, 0, 0}},
                  {"quorl/intruder/2/airline", std::string("BAW ")}}}),
    CaseName());

TEST_F(SettingsStoreTest, InitialSettingsSaveAsTheReferenceFile)
{
    engine().saveConfig();
    // Compares lines and not bytes, so the check does not depend on which line ending the save
    // uses.
    EXPECT_EQ(Lines(ini()), ReferenceFileLines());
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: saved configuration to " + iniPath().string()), 1);
    EXPECT_FALSE(fs::exists(iniPath().string() + ".tmp"));
}

TEST_F(SettingsStoreTest, SavedSettingsComeBackAfterARestart)
{
    engine();
    write("quorl/config/num_targets", 2);
    // The second distance has more digits than the file keeps: it is stored with six significant
    // ones, so 12.3456789 returns as 12.3457 below.
    write("quorl/config/distance_nm", std::vector<float>{20, 12.3456789f, 0, 0, 0, 0, 0, 0});
    write("quorl/intruder/2/airline", std::string("BAW"));
    write("quorl/config/fighter/position_dir_deg", 90.0f);
    write("quorl/fighter/icao_type", std::string("F16"));
    write("quorl/config/enabled", std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0});
    write("quorl/config/fighter/enabled", 1);
    engine().saveConfig();
    // The engine has to be stopped first, or the next engine() call would hand back the running
    // one and the checks would see the values just written instead of the loaded ones.
    stopEngine();

    engine();
    expectValues({{"quorl/config/num_targets", 2},
                  {"quorl/config/distance_nm", std::vector<float>{20, 12.3457f, 0, 0, 0, 0, 0, 0}},
                  {"quorl/intruder/2/airline", std::string("BAW")},
                  {"quorl/config/fighter/position_dir_deg", 90.0f},
                  {"quorl/fighter/icao_type", std::string("F16")},
                  // Switched-on states are not stored: after a restart nothing flies.
                  {"quorl/config/enabled", std::vector<int>(8, 0)},
                  {"quorl/config/fighter/enabled", 0}});
}

TEST_F(SettingsStoreTest, UnpublishedDatarefsSaveTheirFallbacks)
{
    // With the datarefs gone, the save has nothing to read and uses a fallback per key. The slot
    // count falls back to 0, so no [target] section is written, while the fighter keeps non-zero
    // fallbacks such as 315 and 500.
    engine().destroyDataRefs();
    engine().saveConfig();
    EXPECT_EQ(Lines(ini()), (std::vector<std::string>{
                                "[general]", "num_targets=0", "ra_rate_fpm=0", "auto_regenerate=0", "window_visible=0",
                                "csl_custom_path=", "", "[fighter]", "position_dir_deg=315",
                                "position_distance_ft=500", "altitude_offset_ft=50", "icao_type=A320", "airline="}));
}

TEST_F(SettingsStoreTest, LineBreaksInAStringAreDroppedWithAWarning)
{
    engine();
    write("quorl/intruder/1/airline", std::string("BA\r\nW"));
    // Written unchanged, this one value would become three lines, and the next start would read
    // the last two as a fighter section with its own icao_type.
    write("quorl/config/csl_custom_path", std::string("/csl\n[fighter]\nicao_type=EVIL"));
    engine().saveConfig();
    const std::vector<std::string> lines = Lines(ini());
    // The line count is checked before indexing, as an extra line would shift the positions used
    // below.
    EXPECT_EQ(lines.size(), ReferenceFileLines().size());
    EXPECT_EQ(lines[5], "csl_custom_path=/csl[fighter]icao_type=EVIL");
    // Seven lines of general settings and a blank come first, then [target0] at index 7 and its
    // twelve keys at 8 to 19, airline being the last.
    EXPECT_EQ(lines[19], "airline=BAW");
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: setting target0/airline holds line breaks; saved without them"), 1);
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: setting general/csl_custom_path holds line breaks; saved without them"),
              1);
    stopEngine();
    engine();
    // The restart is the real proof: the fighter's type is still its default, so nothing from the
    // path was taken for a setting.
    EXPECT_EQ(std::get<std::string>(read("quorl/fighter/icao_type", std::string())), "A320");
}

TEST_F(SettingsStoreTest, AFailedWriteWarnsAndKeepsTheOldFile)
{
    engine();
    engine().saveConfig();
    const std::string old = ini();
    // Changes a value so that the second save would differ from the first; without it an
    // overwritten file would look the same as a kept one.
    write("quorl/config/num_targets", 2);
    {
        // The limiter lives only in this block, so it covers the save and is gone before the log
        // and the file are examined. Sixteen bytes is less than the first two lines of the file
        // need.
        const selvara_test::FileSizeLimit full(16);
        engine().saveConfig();
    }
    EXPECT_EQ(count(xplaneLog(), "[WARNING] TCASTraffic: could not write configuration to " + iniPath().string()), 1)
        << xplaneLog();
    EXPECT_EQ(count(xplaneLog(), "saved configuration"), 1) << "only the first save";
    EXPECT_EQ(ini(), old);
}

// Whatever stands in the file's place that is no settings file is neither read nor replaced:
// a FIFO would block start-up in the open until someone wrote to it, a device (a link to
// /dev/zero) would feed the read without end and a save would rename a text file over the
// device itself. A file far larger than any this plug-in writes is left as it is too.
struct NotASettingsFileCase {
    // Names the case in the test's name and output.
    const char* name;
    std::optional<selvara_test::SpecialFile> kind;  // none: a file of more than the limit
};

// Without this, the test library would print the raw bytes of the struct, pointers included.
void PrintTo(const NotASettingsFileCase& c, std::ostream* os) { *os << c.name; }

class NotASettingsFile : public SettingsStoreTest, public testing::WithParamInterface<NotASettingsFileCase> {};

TEST_P(NotASettingsFile, IsWarnedAboutOnceAndLeftAsItIs)
{
    // The header lines alone push the file past the limit, since the comment line already has as
    // many bytes as the limit allows. The num_targets=3 in it would show up below if any part were
    // loaded.
    if (!GetParam().kind) {
        // One long line, as a runaway program might leave.
        std::ofstream(iniPath()) << "[general]\nnum_targets=3\n#" << std::string(kMaxSettingsFileBytes, 'x') << "\n";
    } else if (!selvara_test::MakeSpecialFile(*GetParam().kind, iniPath())) {
        GTEST_SKIP() << "cannot make it here";
    }
    // The log must give the reason in its bracket: what kind of file stands there, or that it is
    // larger than allowed.
    const std::string reason =
        GetParam().kind ? selvara_test::DescribeSpecialFile(*GetParam().kind) : std::string("larger than");
    // Taken from the name itself, without following a link, so that a link replaced by a regular
    // file shows as a change of type.
    const fs::file_status before = fs::symlink_status(iniPath());
    // The overload with an error code does not throw for files that have no size, such as a FIFO
    // or a folder. It returns the largest uintmax_t for them, which still compares equal before
    // and after.
    const auto size = [&] { std::error_code e; return fs::file_size(iniPath(), e); };
    const std::uintmax_t sizeBefore = size();
    engine();
    EXPECT_EQ(count(xplaneLog(), "[WARNING] TCASTraffic: cannot read configuration " + iniPath().string() + " (" +
                                     reason),
              1)
        << xplaneLog();
    EXPECT_EQ(count(xplaneLog(), "loaded configuration"), 0);
    // The starting values have to survive: a refused file counts like no file, not like an empty
    // one, which would give 0 slots.
    expectValues({{"quorl/config/num_targets", 1}, {"quorl/config/distance_nm", Floats({20.0f})}});

    write("quorl/config/num_targets", 2);
    // The refusal must also hold for a save made after a real change, when there is something new
    // to write.
    engine().saveConfig();
    EXPECT_EQ(count(xplaneLog(), "saved configuration"), 0);
    EXPECT_EQ(count(xplaneLog(), "[WARNING] TCASTraffic: not saving configuration over " + iniPath().string()), 1);
    EXPECT_EQ(fs::symlink_status(iniPath()).type(), before.type());
    EXPECT_EQ(size(), sizeBefore);
    // Counts the entries of the preferences folder: one means that only the original is there and
    // no temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.preferencesFolder()), fs::directory_iterator()), 1)
        << "nothing left beside it";
}

INSTANTIATE_TEST_SUITE_P(Cases, NotASettingsFile,
                         testing::Values(NotASettingsFileCase{"Fifo", selvara_test::SpecialFile::Fifo},
                                         NotASettingsFileCase{"LinkToDevZero", selvara_test::SpecialFile::LinkToDevZero},
                                         NotASettingsFileCase{"Folder", selvara_test::SpecialFile::Folder},
                                         NotASettingsFileCase{"FarTooLarge", std::nullopt}),
                         CaseName());

// What appears in the file's place after start-up is not saved over either: a device node
// (a copy of /dev/null, which root would otherwise replace) stays a device node.
TEST_F(SettingsStoreTest, ASaveLeavesADeviceNodeInTheFilesPlaceAlone)
{
    // The engine starts while the path is still free, so nothing was refused at start-up and the
    // save has to examine the path for itself.
    engine();
    if (!selvara_test::MakeSpecialFile(selvara_test::SpecialFile::DeviceNode, iniPath())) {
        GTEST_SKIP() << "cannot make a device node here";
    }
    engine().saveConfig();
    EXPECT_EQ(count(xplaneLog(), "[WARNING] TCASTraffic: not saving configuration over " + iniPath().string() +
                                     ": it is a character device, not a regular file"),
              1)
        << xplaneLog();
    EXPECT_TRUE(fs::is_character_file(iniPath()));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.preferencesFolder()), fs::directory_iterator()), 1);
}

// A file the user made read-only is theirs to keep: the save says so once and leaves it. The
// preferences folder stays writable, as it is for X-Plane's own files, so only the file's own
// permission can stop the rename.
TEST_F(SettingsStoreTest, AReadOnlyFileIsLeftAsItIsByAProcessThatMayNotWriteIt)
{
    // Changing a file's owner takes root, as does acting as another user.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to act as another user: run as root";
    writeIni("[general]\nnum_targets=3\n");
    ASSERT_EQ(::chown(iniPath().c_str(), 65534, 65534), 0);
    fs::permissions(iniPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Renaming over a file needs write permission on its folder, not on the file, so an open
    // folder is what would let a careless save replace the read-only file.
    fs::permissions(root_.preferencesFolder(), fs::perms::all);
    // Search permission on the parent is needed to reach the preferences folder at all; without it
    // the load would fail for the wrong reason.
    fs::permissions(root_.path(), fs::perms::others_exec, fs::perm_options::add);
    // Load, change and save all run inside the call, as both the reading and the refusal depend on
    // the permissions of the acting user.
    selvara_test::AsUnprivilegedUser([&] {
        engine();
        write("quorl/config/num_targets", 2);
        engine().saveConfig();
    });
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: loaded configuration from"), 1) << "read as ever";
    EXPECT_EQ(count(xplaneLog(), "[WARNING] TCASTraffic: not saving configuration over " + iniPath().string() +
                                     ": this process may not write it"),
              1)
        << xplaneLog();
    EXPECT_EQ(count(xplaneLog(), "saved configuration"), 0);
    // Content is checked as well as the log, since a warning alone would not prove that the file
    // was left alone.
    EXPECT_EQ(ini(), "[general]\nnum_targets=3\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.preferencesFolder()), fs::directory_iterator()), 1);
}

// A file of nothing but refused lines costs a few lines of log, not one per line.
TEST_F(SettingsStoreTest, RejectedLinesAreNamedForTheFirstFewAndThenCounted)
{
    constexpr int kLines = 20000;
    std::string file = "[general]\nnum_targets=1\n[target0]\n";
    // The same key is refused each time, so the limit has to count refusals and not distinct
    // settings.
    for (int i = 0; i < kLines; ++i) file += "altitude_offset_ft=-nan\n";
    // A good value after all the refused ones shows that reading goes on once the reporting has
    // stopped.
    file += "speed_kt=250\n";
    writeIni(file);
    engine();
    const std::size_t named = SettingsReader::kReportedRejections;
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: setting target0/altitude_offset_ft in " + iniPath().string() +
                                     " is not a finite number; using its default"),
              static_cast<int>(named));
    // The summary covers the lines beyond those named: 20000 less kReportedRejections.
    EXPECT_EQ(count(xplaneLog(), "[WARNING] TCASTraffic: " + std::to_string(kLines - named) + " more settings in " +
                                     iniPath().string() + " were refused the same way; using their defaults"),
              1)
        << xplaneLog().substr(0, 4000);
    // Counts warnings of every wording: the named refusals plus the single summary, so no other
    // warning may slip in.
    EXPECT_EQ(count(xplaneLog(), "[WARNING]"), static_cast<int>(named) + 1);
    expectValues({{"quorl/config/speed_kt", Floats({250.0f})}, {"quorl/config/altitude_offset_ft", Floats({0.0f})}});
}

TEST_F(SettingsStoreTest, AnUnwritableFolderWarnsThatTheFileCouldNotBeOpened)
{
    engine();
    // Removed after start-up, so the save meets a folder that no longer exists and cannot create
    // its file there.
    fs::remove_all(root_.preferencesFolder());
    engine().saveConfig();
    EXPECT_EQ(count(xplaneLog(), "[WARNING] TCASTraffic: could not open " + iniPath().string() +
                                     " for writing configuration"),
              1)
        << xplaneLog();
    EXPECT_EQ(count(xplaneLog(), "saved configuration"), 0);
}

TEST_F(SettingsStoreTest, SavingLeavesAPendingAutosavePending)
{
    engine();
    // A few frames pass first so that the change falls in a running simulation and not at
    // start-up.
    runFrames(3);
    write("quorl/config/ra_rate_fpm", 900.0f);
    ASSERT_TRUE(engine().isAutosavePending());
    const float deadline = engine().autosaveDeadlineSec();
    engine().saveConfig();
    EXPECT_TRUE(engine().isAutosavePending());
    // Exact equality is meant: a save by hand must neither clear the deadline nor move it.
    EXPECT_EQ(engine().autosaveDeadlineSec(), deadline);
}

// The first frame whose simulator time reaches the deadline writes the file; a second change
// while it is pending does not move the deadline, and the file holds both changes.
TEST_F(SettingsStoreTest, AutosaveWritesInTheFirstFrameTenSecondsAfterTheChange)
{
    engine();
    runSeconds(2.0);
    // Kept as a float because the engine's deadline is one; the comparisons below then round
    // alike.
    const float changedAt = static_cast<float>(sim().clock().now());
    write("quorl/config/fighter/position_distance_ft", 800.0f);
    const float deadline = changedAt + 10.0f;

    std::vector<float> framesWithoutFile;
    float savedAt = -1.0f;
    bool secondChangeMade = false;
    // The limit lies 2 seconds past the deadline. With a change at 2 s the file is due at 12 s and
    // the loop gives up at 14 s; if the second change at about 7 s moved the deadline to 17 s, no
    // file would appear in time and the test would fail.
    while (savedAt < 0.0f && sim().clock().now() < changedAt + 12.0) {
        if (!secondChangeMade && sim().clock().now() >= changedAt + 5.0) {
            write("quorl/config/fighter/altitude_offset_ft", -40.0f);
            secondChangeMade = true;
        }
        // One frame at a time, checking for the file after each, so the frame that saved is known
        // exactly.
        runFrames(1);
        const float now = static_cast<float>(sim().clock().now());
        if (fs::exists(iniPath())) savedAt = now;
        else framesWithoutFile.push_back(now);
    }
    ASSERT_GE(savedAt, 0.0f) << "no autosave";
    // Together with the check on the last frame without a file, this pins the save to the first
    // frame at or after the deadline: neither early nor one frame late.
    EXPECT_GE(savedAt, deadline);
    ASSERT_FALSE(framesWithoutFile.empty());
    EXPECT_LT(framesWithoutFile.back(), deadline) << "a frame at the deadline went by without saving";
    EXPECT_FALSE(engine().isAutosavePending());
    const std::string text = ini();
    EXPECT_NE(text.find("position_distance_ft=800\n"), std::string::npos);
    EXPECT_NE(text.find("altitude_offset_ft=-40\n"), std::string::npos);

    // The next change arms a new deadline from the time it was made.
    fs::remove(iniPath());
    runSeconds(1.0);
    const float secondChangeAt = static_cast<float>(sim().clock().now());
    write("quorl/config/fighter/position_distance_ft", 900.0f);
    EXPECT_EQ(engine().autosaveDeadlineSec(), secondChangeAt + 10.0f);
}

// An existing file that cannot be read still holds the user's settings: start-up says so and
// no save replaces it with defaults.
struct UnreadableCase {
    // The function gets the path of a file that already holds settings and makes it unreadable in
    // its own way.
    const char* name;
    void (*makeUnreadable)(const fs::path& ini);
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableSettingsFile : public SettingsStoreTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSettingsFile, IsWarnedAboutAndNeverReplaced)
{
    writeIni("[general]\nnum_targets=3\n");
    GetParam().makeUnreadable(iniPath());
    // The way to the file stays open to anyone: only the file itself is shut.
    fs::permissions(root_.path(), fs::perms::others_exec, fs::perm_options::add);
    // Start-up runs without privileges because root can read a file whatever its permission bits
    // say.
    selvara_test::AsUnprivilegedUser([&] { engine(); });
    EXPECT_EQ(count(xplaneLog(), "[WARNING] TCASTraffic: cannot read configuration " + iniPath().string()), 1)
        << xplaneLog();
    // The file says 3, so a 1 here shows that none of it was loaded.
    expectValues({{"quorl/config/num_targets", 1}});

    write("quorl/config/num_targets", 2);
    // This save runs outside the unprivileged call, so where the test is run as root the
    // permission bits would not stop it; the refusal must come from the engine.
    engine().saveConfig();
    EXPECT_EQ(count(xplaneLog(), "saved configuration"), 0);
    EXPECT_EQ(count(xplaneLog(), "[WARNING] TCASTraffic: not saving configuration over " + iniPath().string()), 1);
    EXPECT_TRUE(fs::is_symlink(iniPath()) || ini() == "[general]\nnum_targets=3\n") << "the file is untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettingsFile,
    testing::Values(UnreadableCase{"NoPermission",
                                   [](const fs::path& ini) {
                                       fs::permissions(ini, fs::perms::none);
                                   }},
                    UnreadableCase{"LinkLoop",
                                   [](const fs::path& ini) {
                                       fs::remove(ini);
                                       // The link names itself, so following it never reaches a
                                       // file and the open fails for every user, root included.
                                       fs::create_symlink(ini.filename(), ini);
                                   }}),
    CaseName());

// The file is a link: loading reads through it, saving replaces the file it names.
TEST_F(SettingsStoreTest, ALinkedFileIsLoadedAndSavedThroughTheLink)
{
    const fs::path kept = root_.preferencesFolder() / "kept" / "mine.ini";
    fs::create_directories(kept.parent_path());
    std::ofstream(kept) << "[general]\nnum_targets=3\n";
    // The link's text is relative, so it is resolved from the folder the link lies in and not from
    // the working directory.
    fs::create_symlink(fs::path("kept") / "mine.ini", iniPath());
    engine();
    expectValues({{"quorl/config/num_targets", 3}});
    write("quorl/config/num_targets", 2);
    engine().saveConfig();
    // Replacing the link itself would also store the new value, but at the wrong place; the two
    // checks together rule that out.
    EXPECT_TRUE(fs::is_symlink(iniPath()));
    EXPECT_EQ(count(selvara_test::ReadFile(kept), "num_targets=2"), 1);
}

// A number that is not finite is neither saved nor loaded: it would keep the slot from
// flying at every later start. Its key counts as the key's default, with a warning.
TEST_F(SettingsStoreTest, NonFiniteSettingsAreSavedAndLoadedAsTheirDefaults)
{
    engine();
    // Only the first slot gets the NaN, and the warning below has to name target0 for it.
    write("quorl/config/distance_nm", Floats({std::numeric_limits<float>::quiet_NaN()}));
    write("quorl/config/ra_rate_fpm", std::numeric_limits<float>::infinity());
    engine().saveConfig();
    EXPECT_EQ(ini().find("nan"), std::string::npos) << ini();
    EXPECT_EQ(ini().find("inf"), std::string::npos) << ini();
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: setting target0/distance_nm is not a finite number; saved as its default"),
              1);
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: setting general/ra_rate_fpm is not a finite number; saved as its default"),
              1);
    // The first half covered saving. The file written next brings non-finite values in from
    // outside, which is the only way to test loading, as a save no longer produces them.
    stopEngine();

    writeIni("[general]\nnum_targets=1\nra_rate_fpm=-inf\n\n[target0]\ndistance_nm=nan\nspeed_kt=250\n");
    engine();
    // Each refused key takes the default for a key missing from the file: 0 for the distance, not
    // the 20 a start without a file gives, and 1500 for the rate. The valid speed beside them is
    // still used.
    expectValues({{"quorl/config/distance_nm", Floats({0.0f})},
                  {"quorl/config/ra_rate_fpm", 1500.0f},
                  {"quorl/config/speed_kt", Floats({250.0f})}});
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: setting target0/distance_nm in " + iniPath().string() +
                                     " is not a finite number; using its default"),
              1);
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: setting general/ra_rate_fpm in "), 1);
}

// A string beyond what an outside write may set is refused from the file too, and no value
// costs more than a short line of log however often it is used.
TEST_F(SettingsStoreTest, OverlongStringsInTheFileKeepTheirDefaultsAndTheLogStaysShort)
{
    // Within the size a settings file may have, each string just beyond what a dataref takes.
    writeIni("[general]\nnum_targets=1\ncsl_custom_path=" + std::string(kMaxSettingStringBytes + 1, 'p') +
             "\n\n[target0]\nicao_type=" + std::string(kMaxSettingStringBytes + 1, 'T') + "\n");
    engine();
    // One byte over the limit is enough for refusal, and the value is dropped whole: a shortened
    // string would show here in place of the defaults.
    expectValues({{"quorl/intruder/1/icao_type", std::string("A320")},
                  {"quorl/config/csl_custom_path", std::string()}});
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: setting target0/icao_type in "), 1);
    EXPECT_EQ(count(xplaneLog(), "TCASTraffic: setting general/csl_custom_path in "), 1);
    // A bound on the whole log, so a message that quoted an overlong value would show up here.
    EXPECT_LT(xplaneLog().size(), 20'000u);
}

}  // namespace
