// One plug-in folder with both builds in it, as it ships: the Windows build writes the
// settings file with CR LF, and each build reads the other's file back to the same settings.
// Also: the Windows plug-in leaves nothing registered after start, enable, disable and stop.
#include "support/PluginInstall.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using selvara_test::Build;

class WindowsSettings : public testing::Test {
protected:
    void SetUp() override {
        selvara_test::InstallPlugin(root.path(), selvara_test::BuiltPluginInstall(Build::Linux));
        selvara_test::InstallPlugin(root.path(), selvara_test::BuiltPluginInstall(Build::Windows));
    }

    // A short run of one build; returns its Log.txt.
    std::string run(Build build, std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"--seconds", "1"});
        const selvara_test::RunResult result = selvara_test::RunXpsim(root.path(), args, std::chrono::seconds(120), build);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        return selvara_test::ReadFile(root.logTxt());
    }

    std::string ini() const { return selvara_test::ReadFile(root.preferencesFolder() / "Selvara.ini"); }

    selvara_test::TempXPlaneRoot root{"windows-settings"};
};

std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

bool EveryLineEndsWithCrLf(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    }
    return !text.empty() && text.back() == '\n';
}

TEST_F(WindowsSettings, WindowsFileHasCrLfAndBothBuildsReadEitherFile) {
    run(Build::Windows, {"--set", "quorl/config/num_targets=3", "--set", "quorl/config/distance_nm[2]=7.5",
                         "--set", "quorl/intruder/3/airline=\"DLH\"", "--set",
                         "quorl/config/fighter/position_dir_deg=90"});
    const std::string windowsFile = ini();
    ASSERT_NE(windowsFile.find("[target2]\r\n"), std::string::npos) << windowsFile;
    EXPECT_NE(windowsFile.find("airline=DLH\r\n"), std::string::npos) << windowsFile;
    EXPECT_TRUE(EveryLineEndsWithCrLf(windowsFile)) << windowsFile;

    run(Build::Linux);  // reads the Windows file, writes its own at disable and stop
    const std::string linuxFile = ini();
    EXPECT_EQ(linuxFile.find('\r'), std::string::npos);
    EXPECT_EQ(linuxFile, WithoutCarriageReturns(windowsFile));

    run(Build::Windows);  // and back
    EXPECT_EQ(ini(), windowsFile);
}

TEST_F(WindowsSettings, WindowsPluginLeavesNothingRegistered) {
    const std::string log = run(Build::Windows, {"--set", "quorl/config/num_targets=1"});
    EXPECT_FALSE(selvara_test::LinesContaining(log, "win_x64").empty()) << log;
    EXPECT_FALSE(selvara_test::LinesContaining(log, "Selvara enabled").empty()) << log;
    EXPECT_FALSE(selvara_test::LinesContaining(log, "Selvara shutting down").empty()) << log;
    EXPECT_TRUE(selvara_test::LinesContaining(log, "left registered").empty()) << log;
}

}  // namespace
