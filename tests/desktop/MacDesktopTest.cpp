// The macOS bodies, built on Linux: open, osascript and pbcopy, against stand-ins that
// record what they were given.
#include "DesktopBodies.h"
#include "DesktopHelpers.h"
#include "StandInPrograms.h"

#include <gtest/gtest.h>

namespace selvara_test {
const DesktopBodies& Bodies()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid for every caller.
    static const DesktopBodies bodies{"open", {"osascript"}, {"pbcopy"}};
    return bodies;
}
}  // namespace selvara_test

namespace {

using selvara_test::Eventually;
using selvara_test::StandIn;
using selvara_test::StandInPrograms;
using Arguments = std::vector<std::string>;

struct ScriptCase {
    std::string name;
    bool folder;
    std::string script;
};

// GoogleTest finds this through the argument's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class MacPickerTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(MacPickerTest, AsksAppleScriptsChooseDialogWithItsPrompt)
{
    StandInPrograms programs;
    programs.add("osascript", selvara_test::Answering("/Users/u/picked/\n"));
    const bool folder = GetParam().folder;
    if (folder) {
        PickFolder("/Users/u");
    } else {
        PickFile("/Users/u", "txt");
    }
    // The pick finishes on its own time, so the test polls before it looks at the calls or takes
    // the result. Both flags are polled because the parameter decides which picker was started.
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy() && !IsFilePickerBusy(); }));
    const auto calls = programs.calls("osascript");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, (Arguments{"-e", GetParam().script}));
    std::string path;
    ASSERT_TRUE(folder ? TakeFolderPick(path) : TakeFilePick(path));
    // The answer "/Users/u/picked/\n" has lost both its newline and its trailing slash.
    EXPECT_EQ(path, "/Users/u/picked");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MacPickerTest,
    ::testing::Values(ScriptCase{"Folder", true,
                                 "POSIX path of (choose folder with prompt \"Select a folder containing CSL model "
                                 "packages\")"},
                      ScriptCase{"File", false, "POSIX path of (choose file with prompt \"Select a file\")"}),
    [](const auto& p) { return p.param.name; });

TEST(MacClipboardTest, PbcopyGetsTheTextOnItsInputAndNoArguments)
{
    StandInPrograms programs;
    // Without reading() the script would leave its standard input unread and the input check below
    // would have nothing to compare.
    programs.add("pbcopy", StandIn{}.reading());
    EXPECT_EQ(CopyToClipboard("N123AB"), 0);
    const auto calls = programs.calls("pbcopy");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].arguments.empty());
    EXPECT_EQ(calls[0].input, "N123AB");
}

}  // namespace
