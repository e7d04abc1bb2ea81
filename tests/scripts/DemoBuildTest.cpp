// What `make demo` builds: the targets its Makefile recipe names, with everything they need
// as the build graph says (ninja -t inputs), hold the Linux plug-in and xpsim, and nothing of
// the Windows or the sanitizer leg, which only `make test` builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TextFiles.h"
#include "support/XpsimRun.h"

namespace {

namespace fs = std::filesystem;

// The targets after "--target" in the recipe of the Makefile's demo-build rule.
std::vector<std::string> DemoTargets()
{
    const std::vector<std::string> lines =
        selvara_test::Lines(selvara_test::ReadFile(fs::path(SELVARA_SOURCE_DIR) / "Makefile"));
    bool inRule = false;
    for (const std::string& line : lines) {
        if (line.rfind("demo-build:", 0) == 0) {
            inRule = true;
            continue;
        }
        if (!inRule) continue;
        if (line.empty() || line[0] != '\t') break;
        const auto at = line.find("--target ");
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at + 9));
        std::vector<std::string> targets;
        for (std::string word; words >> word;) targets.push_back(word);
        return targets;
    }
    return {};
}

TEST(DemoBuild, NeedsThePluginAndXpsimAndNeitherOtherLeg)
{
    const std::vector<std::string> targets = DemoTargets();
    ASSERT_FALSE(targets.empty()) << "no --target list in the Makefile's demo-build recipe";
    std::vector<std::string> args{"-C", SELVARA_BINARY_DIR, "-t", "inputs"};
    args.insert(args.end(), targets.begin(), targets.end());
    const selvara_test::RunResult inputs = selvara_test::RunProgram(SELVARA_NINJA, args, std::chrono::seconds(60));
    ASSERT_EQ(inputs.exitCode, 0) << inputs.err;

    const std::vector<std::string> needed = selvara_test::Lines(inputs.out);
    const auto has = [&](const std::regex& pattern) {
        for (const std::string& input : needed)
            if (std::regex_search(input, pattern)) return true;
        return false;
    };
    EXPECT_TRUE(has(std::regex(R"(plugin/PluginMain\.cpp$)"))) << inputs.out;
    EXPECT_TRUE(has(std::regex(R"(sim/host/main\.cpp$)"))) << inputs.out;
    for (const std::string& input : needed) {
        EXPECT_EQ(input.find("selvara_windows"), std::string::npos) << input;
        EXPECT_EQ(input.find("selvara_sanitized"), std::string::npos) << input;
        EXPECT_EQ(input.find("wine"), std::string::npos) << input;
    }
}

}  // namespace
