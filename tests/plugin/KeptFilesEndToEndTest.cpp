// The files the plug-in keeps (its settings, its log, the window layout), with the real
// Selvara.xpl in xpsim: whatever stands in their place never blocks the simulator and is never
// replaced, and a settings file its owner made read-only outlives the saves of a simulator
// that may not write it.
#include "support/CaseName.h"
#include "support/PluginInstall.h"
#include "support/SpecialFiles.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using selvara_test::LinesContaining;
using selvara_test::ReadFile;

// A start with the window open (its first frame reads the layout), a change of a setting,
// and the saves at disable and stop.
const std::string kScenario = "0.2 command quorl/configuration/show\n0.5 set quorl/config/num_targets=3\n";
constexpr double kSeconds = 1.5;
// Far beyond such a run; a plug-in blocked in an open never ends it.
constexpr std::chrono::seconds kTimeout{90};

class KeptFilesEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pluginFolder_ =
            selvara_test::InstallPlugin(root_.path(), selvara_test::BuiltPluginInstall(selvara_test::Build::Linux));
    }

    std::vector<std::string> xpsimArgs() const
    {
        std::vector<std::string> args = selvara_test::ScenarioArgs(root_.path(), kScenario);
        args.insert(args.end(), {"--seconds", std::to_string(kSeconds), "--plugin",
                                 (pluginFolder_ / "lin_x64" / "Selvara.xpl").string()});
        return args;
    }
    std::string xplaneLog() const { return ReadFile(root_.logTxt()); }
    fs::path settingsFile() const { return root_.preferencesFolder() / "Selvara.ini"; }

    selvara_test::TempXPlaneRoot root_{"kept-files-e2e"};
    fs::path pluginFolder_;
};

struct InTheWayCase {
    const char* name;
    fs::path (*where)(const fs::path& root, const fs::path& pluginFolder);
    selvara_test::SpecialFile kind;
    const char* warning;  // the start of the one warning naming it
};

void PrintTo(const InTheWayCase& c, std::ostream* os) { *os << c.name; }

class InTheWay : public KeptFilesEndToEndTest, public ::testing::WithParamInterface<InTheWayCase> {};

TEST_P(InTheWay, NeitherBlocksTheSimulatorNorIsReplaced)
{
    const fs::path path = GetParam().where(root_.path(), pluginFolder_);
    if (!selvara_test::MakeSpecialFile(GetParam().kind, path)) GTEST_SKIP() << "cannot make it here";
    const fs::file_type type = fs::symlink_status(path).type();

    const selvara_test::RunResult result = selvara_test::RunXpsim(root_.path(), xpsimArgs(), kTimeout);
    ASSERT_FALSE(result.timedOut) << "the simulator hung at " << path;
    EXPECT_EQ(result.exitCode, 0) << result.err.substr(0, 4000);
    const std::string log = xplaneLog();
    EXPECT_EQ(LinesContaining(log, "[INFO] Selvara starting up").size(), 1u) << log.substr(0, 4000);
    EXPECT_EQ(LinesContaining(log, "[INFO] Selvara shutting down").size(), 1u);
    EXPECT_GE(LinesContaining(log, std::string("[WARNING] ") + GetParam().warning + path.string()).size(), 1u)
        << log.substr(0, 4000);
    EXPECT_EQ(fs::symlink_status(path).type(), type) << "left as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Files, InTheWay,
    ::testing::Values(
        InTheWayCase{"SettingsFifo", [](const fs::path& root, const fs::path&) {
                         return root / "Output" / "preferences" / "Selvara.ini"; },
                     selvara_test::SpecialFile::Fifo, "TCASTraffic: cannot read configuration "},
        InTheWayCase{"SettingsDevice", [](const fs::path& root, const fs::path&) {
                         return root / "Output" / "preferences" / "Selvara.ini"; },
                     selvara_test::SpecialFile::DeviceNode, "TCASTraffic: cannot read configuration "},
        InTheWayCase{"LogFifo", [](const fs::path&, const fs::path& plugin) { return plugin / "Selvara.log"; },
                     selvara_test::SpecialFile::Fifo,
                     "cannot write log file "},
        InTheWayCase{"LayoutFifo", [](const fs::path&, const fs::path& plugin) {
                         return plugin / "lin_x64" / "imgui.ini"; },
                     selvara_test::SpecialFile::Fifo, "ImGui settings "}),
    CaseName());

// A Selvara.ini its owner made read-only: a simulator running as another, unprivileged user
// (X-Plane is rarely run as root) reads it and warns at each save that it leaves the file as
// it is; run as root, which may write any file, the save replaces it.
TEST_F(KeptFilesEndToEndTest, AReadOnlySettingsFileIsReplacedOnlyByWhoMayWriteIt)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run the simulator as another user: run as root";
    const fs::path setpriv = "/usr/bin/setpriv";
    if (!fs::exists(setpriv)) GTEST_SKIP() << "no setpriv to run the simulator as another user";
    const std::string old = "[general]\nnum_targets=2\n";
    constexpr uid_t kNobody = 65534;

    struct Case {
        const char* name;
        bool unprivileged;
    } cases[] = {{"as an unprivileged user", true}, {"as root", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(settingsFile());
        std::ofstream(settingsFile()) << old;
        fs::remove(root_.logTxt());
        // The user owns the X-Plane folder, as an installation of its own; only the file is
        // read-only.
        for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
            ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
        }
        ASSERT_EQ(::chown(root_.path().c_str(), kNobody, kNobody), 0);
        fs::permissions(settingsFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        std::vector<std::string> args = {"--root", root_.path().string()};
        const std::vector<std::string> rest = xpsimArgs();
        args.insert(args.end(), rest.begin(), rest.end());
        selvara_test::RunResult result;
        if (c.unprivileged) {
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                       selvara_test::XpsimPath().string()});
            result = selvara_test::RunProgram(setpriv, args, kTimeout);
        } else {
            result = selvara_test::RunProgram(selvara_test::XpsimPath(), args, kTimeout);
        }
        ASSERT_FALSE(result.timedOut);
        ASSERT_EQ(result.exitCode, 0) << result.err.substr(0, 4000);

        const std::string log = xplaneLog();
        EXPECT_EQ(LinesContaining(log, "TCASTraffic: loaded configuration from " + settingsFile().string()).size(), 1u)
            << log.substr(0, 4000);
        const std::size_t refusals =
            LinesContaining(log, "[WARNING] TCASTraffic: not saving configuration over " + settingsFile().string() +
                                     ": this process may not write it")
                .size();
        const std::size_t saves = LinesContaining(log, "TCASTraffic: saved configuration to").size();
        if (c.unprivileged) {
            EXPECT_EQ(refusals, 2u) << "one at disable, one at stop\n" << log.substr(0, 4000);
            EXPECT_EQ(saves, 0u);
            EXPECT_EQ(ReadFile(settingsFile()), old);
        } else {
            EXPECT_EQ(refusals, 0u);
            EXPECT_EQ(saves, 2u);
            EXPECT_NE(ReadFile(settingsFile()).find("num_targets=3\n"), std::string::npos);
        }
        for (const auto& entry : fs::directory_iterator(root_.preferencesFolder())) {
            EXPECT_EQ(entry.path().filename(), "Selvara.ini") << "nothing left beside it";
        }
    }
}

}  // namespace
