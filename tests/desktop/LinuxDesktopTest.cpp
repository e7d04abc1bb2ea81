// The Linux bodies: xdg-open, zenity then kdialog, xclip then xsel, each optional, against
// stand-ins that record what they were given; and one real copy with xclip under Xvfb.
#include "DesktopBodies.h"
#include "DesktopHelpers.h"
#include "StandInPrograms.h"
#include "TestNames.h"
#include "XpsimRun.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <optional>

namespace selvara_test {
// The order of the names matters: it is the order in which the helpers ask the programs. The
// function-local static is built on first use, so it does not depend on the initialisation order
// of other source files.
const DesktopBodies& Bodies()
{
    static const DesktopBodies bodies{"xdg-open", {"zenity", "kdialog"}, {"xclip", "xsel"}};
    return bodies;
}
}  // namespace selvara_test

namespace {

namespace fs = std::filesystem;
using selvara_test::Eventually;
using selvara_test::StandIn;
using selvara_test::StandInPrograms;
using Arguments = std::vector<std::string>;

// A stand-in's answer, or nullopt for a program that is not installed.
using Program = std::optional<StandIn>;
// Exit code 1 is what zenity and kdialog return when the user cancels.
const StandIn Cancels = selvara_test::Exiting(1);
// Adds the newline that the real dialogs print after the path; the expected picks have none, so
// the cases also check that it is removed.
StandIn Answers(const std::string& path) { return selvara_test::Answering(path + "\n"); }

// One pick: what to ask for, which programs are installed and how they answer, then what each must
// have been given and what must be waiting at the end.
struct PickerCase {
    std::string name;
    bool folder = true;
    std::string startFolder;
    // Used for file picks only; an empty one means no filter.
    std::string extension;
    Program zenity;
    Program kdialog;
    std::optional<Arguments> zenityArguments;   // nullopt: not run
    std::optional<Arguments> kdialogArguments;  // nullopt: not run
    std::optional<std::string> picked;          // nullopt: nothing waiting
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.name; }

class LinuxPickerTest : public ::testing::TestWithParam<PickerCase> {
protected:
    // GoogleTest builds a new fixture for each case, so the recorded calls belong to that case
    // alone.
    StandInPrograms programs;
};

TEST_P(LinuxPickerTest, AsksTheDesktopsDialogsInTurn)
{
    const PickerCase& c = GetParam();
    if (c.zenity) programs.add("zenity", *c.zenity);
    if (c.kdialog) programs.add("kdialog", *c.kdialog);
    if (c.folder) {
        PickFolder(c.startFolder);
    } else {
        PickFile(c.startFolder, c.extension);
    }
    // The pick goes on after the call returns, so the test waits until neither picker is busy
    // before it reads the recorded calls and the result.
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy() && !IsFilePickerBusy(); }));

    // No arguments means that the program must not have run; otherwise it must have run exactly
    // once. The ASSERT leaves only this lambda, so the checks after it still run.
    const auto expectRun = [&](const std::string& program, const std::optional<Arguments>& arguments) {
        const auto calls = programs.calls(program);
        if (!arguments) {
            EXPECT_TRUE(calls.empty()) << program << " was run";
            return;
        }
        ASSERT_EQ(calls.size(), 1u) << program;
        EXPECT_EQ(calls[0].arguments, *arguments) << program;
    };
    expectRun("zenity", c.zenityArguments);
    expectRun("kdialog", c.kdialogArguments);

    // The marker shows that a take with nothing waiting returns false and leaves the caller's
    // string alone.
    std::string path = "untouched";
    const bool taken = c.folder ? TakeFolderPick(path) : TakeFilePick(path);
    ASSERT_EQ(taken, c.picked.has_value());
    EXPECT_EQ(path, c.picked.value_or("untouched"));
}

// Blanks, both kinds of quotes, a semicolon and a command substitution: a shell would split or
// expand these, so the cases using it show that the folder arrives as one unchanged argument.
const std::string kOdd = "/home/u/my CSL/it's \"here\"; $(x)";

// The cases fix how the start folder is passed on: zenity gets it with a slash at the end, kdialog
// without one, and when it is empty zenity gets no file name and kdialog gets ".". A folder
// answered as "/home/u/CSL/" is handed over as "/home/u/CSL". The case with "/junk" shows that a
// failing zenity's output is ignored and kdialog is asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxPickerTest,
    ::testing::Values(
        PickerCase{"FolderFromZenity", true, "/home/u", "", Answers("/home/u/CSL/"), Answers("/unused"),
                   Arguments{"--file-selection", "--directory", "--filename=/home/u/"}, std::nullopt,
                   "/home/u/CSL"},
        PickerCase{"ZenityCancelledAsksKdialog", true, "/home/u", "", Cancels, Answers("/home/u/K/"),
                   Arguments{"--file-selection", "--directory", "--filename=/home/u/"},
                   Arguments{"--getexistingdirectory", "/home/u"}, "/home/u/K"},
        PickerCase{"BothCancelled", true, "/home/u", "", Cancels, Cancels,
                   Arguments{"--file-selection", "--directory", "--filename=/home/u/"},
                   Arguments{"--getexistingdirectory", "/home/u"}, std::nullopt},
        PickerCase{"OnlyKdialog", true, "/s", "", std::nullopt, Answers("/s/t"), std::nullopt,
                   Arguments{"--getexistingdirectory", "/s"}, "/s/t"},
        PickerCase{"StartFolderWithBlanksAndQuotesUnchanged", true, kOdd, "", Cancels, Cancels,
                   Arguments{"--file-selection", "--directory", "--filename=" + kOdd + "/"},
                   Arguments{"--getexistingdirectory", kOdd}, std::nullopt},
        PickerCase{"StartFolderWithLeadingDash", true, "-rf", "", Cancels, Cancels,
                   Arguments{"--file-selection", "--directory", "--filename=-rf/"},
                   Arguments{"--getexistingdirectory", "-rf"}, std::nullopt},
        PickerCase{"EmptyStartFolder", true, "", "", Cancels, Answers("/x"),
                   Arguments{"--file-selection", "--directory"}, Arguments{"--getexistingdirectory", "."}, "/x"},
        PickerCase{"FileWithExtension", false, "/s", "txt", Cancels, Answers("/s/a.txt"),
                   Arguments{"--file-selection", "--file-filter=*.txt", "--filename=/s/"},
                   Arguments{"--getopenfilename", "/s", "*.txt"}, "/s/a.txt"},
        PickerCase{"FileWithoutExtension", false, "/s", "", Cancels, Cancels,
                   Arguments{"--file-selection", "--filename=/s/"}, Arguments{"--getopenfilename", "/s"},
                   std::nullopt},
        PickerCase{"FileWithoutStartFolder", false, "", "ini", Answers("/p/q.ini"), std::nullopt,
                   Arguments{"--file-selection", "--file-filter=*.ini"}, std::nullopt, "/p/q.ini"},
        PickerCase{"FileEmptyBoth", false, "", "", Cancels, Cancels, Arguments{"--file-selection"},
                   Arguments{"--getopenfilename", "."}, std::nullopt},
        PickerCase{"ZenityFailsWithOutputStillAsksKdialog", false, "/s", "", selvara_test::Answering("/junk\n", 5),
                   Answers("/s/b"), Arguments{"--file-selection", "--filename=/s/"},
                   Arguments{"--getopenfilename", "/s"}, "/s/b"},
        PickerCase{"NeitherInstalled", true, "/s", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt}),
    [](const auto& p) { return p.param.name; });

TEST(LinuxClipboardTest, XclipGetsTheClipboardSelectionAndTheText)
{
    StandInPrograms programs;
    programs.add("xclip", StandIn{}.reading());
    // Installed although it must not run: only then does its empty call list show that a
    // successful xclip ends the search.
    programs.add("xsel", StandIn{}.reading());
    EXPECT_EQ(CopyToClipboard("N123AB"), 0);
    const auto calls = programs.calls("xclip");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, (Arguments{"-selection", "clipboard", "-in"}));
    // The text arrives on standard input exactly as given, with no newline added.
    EXPECT_EQ(calls[0].input, "N123AB");
    EXPECT_TRUE(programs.calls("xsel").empty());
}

// One copy with xclip missing or failing; the last field says whether the copy must report
// success.
struct ClipboardCase {
    std::string name;
    Program xclip;
    Program xsel;
    bool onClipboard;
};

void PrintTo(const ClipboardCase& c, std::ostream* os) { *os << c.name; }

class LinuxClipboardFallbackTest : public ::testing::TestWithParam<ClipboardCase> {};

TEST_P(LinuxClipboardFallbackTest, XselTakesOverWhenXclipIsMissingOrFails)
{
    const ClipboardCase& c = GetParam();
    StandInPrograms programs;
    if (c.xclip) programs.add("xclip", *c.xclip);
    if (c.xsel) programs.add("xsel", *c.xsel);
    const int status = CopyToClipboard("text");
    // Only zero or not zero is compared, as no particular failure code is promised; the message
    // prints the code.
    EXPECT_EQ(status == 0, c.onClipboard) << status;
    // In none of the cases does xclip succeed, so wherever xsel is installed it must have run
    // once, with the whole text, even if it then fails.
    if (c.xsel) {
        const auto calls = programs.calls("xsel");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arguments, (Arguments{"--clipboard", "--input"}));
        EXPECT_EQ(calls[0].input, "text");
    }
}

const StandIn Reads = StandIn{}.reading();
// Reads the text before it exits with 1, so the failure shows in the exit code and not in a broken
// pipe while the text is being written.
const StandIn Fails = selvara_test::Exiting(1).reading();

// Covers success through xsel alone and after a failed xclip, then the three ways in which no
// program takes the text.
INSTANTIATE_TEST_SUITE_P(Cases, LinuxClipboardFallbackTest,
                         ::testing::Values(ClipboardCase{"OnlyXsel", std::nullopt, Reads, true},
                                           ClipboardCase{"XclipFails", Fails, Reads, true},
                                           ClipboardCase{"BothFail", Fails, Fails, false},
                                           ClipboardCase{"XclipFailsXselMissing", Fails, std::nullopt, false},
                                           ClipboardCase{"NeitherInstalled", std::nullopt, std::nullopt, false}),
                         [](const auto& p) { return p.param.name; });

// DISPLAY set for the test's own display, and put back as it was however the test ends.
class ScopedDisplay {
public:
    explicit ScopedDisplay(const std::string& name)
    {
        // Copies the value at once, because the pointer from getenv() may no longer be valid after
        // setenv().
        if (const char* saved = std::getenv("DISPLAY")) saved_ = saved;
        ::setenv("DISPLAY", name.c_str(), 1);
    }
    ~ScopedDisplay()
    {
        // An unset variable is unset again and not left empty, since programs can tell the two
        // apart.
        if (saved_) {
            ::setenv("DISPLAY", saved_->c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
    }
    // A copy would put the variable back a second time, possibly in the middle of the test.
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

private:
    // Empty when DISPLAY was not set at all.
    std::optional<std::string> saved_;
};

TEST(LinuxClipboardTest, RealXclipUnderXvfbCopiesWhatXclipReadsBack)
{
    // Missing packages fail the test instead of skipping it, so an incomplete set-up is noticed.
    if (!fs::exists("/usr/bin/xclip") || !fs::exists("/usr/bin/Xvfb")) GTEST_FAIL() << "xclip and xvfb are set-up packages";
    const windows_test::XvfbDisplay display;
    // Declared after the display and so destroyed before it: DISPLAY is put back before the
    // display object goes.
    const ScopedDisplay onIt(display.name());

    // Holds a two-byte UTF-8 character, quotes and a command substitution, to show that real
    // programs get the bytes unchanged. The blank after \xa9 also ends the hex escape.
    const std::string text = "Selvara: N123AB \xc3\xa9 'quoted' $(x)";
    EXPECT_EQ(CopyToClipboard(text), 0);
    // xclip -in leaves the clipboard to a child of its own, which may not yet have claimed it
    // with the X server when the call returns (a user, pasting later, never sees that). The
    // sign that it has: the clipboard answers.
    selvara_test::RunResult readBack;
    // Each attempt overwrites the result, so after the wait it holds the last one: the text to
    // compare, or the error output for the message.
    const bool answered = Eventually([&] {
        readBack =
            selvara_test::RunProgram("/usr/bin/xclip", {"-selection", "clipboard", "-out"}, std::chrono::seconds(30));
        return readBack.exitCode == 0;
    });
    ASSERT_TRUE(answered) << "the clipboard never answered: " << readBack.err;
    // Compares the whole output, so an added newline would fail too.
    EXPECT_EQ(readBack.out, text);
}

}  // namespace
