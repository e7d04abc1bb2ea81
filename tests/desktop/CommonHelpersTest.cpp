// The desktop helpers as the plug-in uses them, against stand-in programs: the worker
// threads, the picker slots and their hand-over, and the program runner. Built once per
// set of platform bodies (Linux, macOS).
#include "DesktopBodies.h"
#include "DesktopHelpers.h"
#include "StandInPrograms.h"
#include "TestNames.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using selvara_test::Answering;
using selvara_test::Bodies;
using selvara_test::Eventually;
using selvara_test::Exiting;
using selvara_test::StandIn;
using selvara_test::StandInPrograms;

// Shared base of the tests here. The picker slots belong to the process and not to the fixture, so
// each test has to leave them idle and empty for the next one.
class CommonHelpersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        programs.release();
        EXPECT_TRUE(Eventually([] { return !IsFolderPickerBusy() && !IsFilePickerBusy(); }));
        // Takes a pick the test may have left behind, after the workers are done, so that the next
        // test doesn't find it.
        std::string ignored;
        TakeFolderPick(ignored);
        TakeFilePick(ignored);
    }
    // Every picker program of the platform answers the same way.
    void addPickers(const StandIn& behaviour)
    {
        for (const std::string& name : Bodies().pickers) programs.add(name, behaviour);
    }
    const std::string& firstPicker() const { return Bodies().pickers.front(); }

    StandInPrograms programs;
};

// --- Web pages ---------------------------------------------------------------------------

class OpenURLArgumentTest : public CommonHelpersTest, public ::testing::WithParamInterface<std::string> {};

// "{pwned}" in a case stands for a file that only a shell running the text would create.
TEST_P(OpenURLArgumentTest, ReachesTheBrowserAsItsOneArgumentAndRunsNothingElse)
{
    const std::string marker = (programs.folder() / "pwned").string();
    std::string url = GetParam();
    // The replacement ends in "pwned" without braces, so the search doesn't find it again and the
    // loop ends.
    for (std::size_t at = url.find("{pwned}"); at != std::string::npos; at = url.find("{pwned}")) {
        url.replace(at, 7, marker);
    }
    programs.add(Bodies().opener, StandIn{});
    OpenURL(url);
    // OpenURL may return before the browser has run, so the test waits for the finished call
    // before reading its record.
    ASSERT_TRUE(Eventually([&] { return programs.finished(Bodies().opener) == 1; }));
    const auto calls = programs.calls(Bodies().opener);
    ASSERT_EQ(calls.size(), 1u);
    // One element equal to the whole URL shows that blanks, quotes and line breaks neither split
    // nor changed it.
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{url});
    EXPECT_FALSE(fs::exists(marker));
}

// Besides plain addresses the cases hold shell syntax, texts that look like options ("--version",
// "-"), the empty string and a line break. Each has to arrive as it stands.
INSTANTIATE_TEST_SUITE_P(
    Urls, OpenURLArgumentTest,
    ::testing::Values("https://example.org/docs/", "https://example.org/a b", "https://example.org/?q='x'&r=\"y\"",
                      "https://example.org/;/bin/touch {pwned}", "$(/bin/touch {pwned})", "`/bin/touch {pwned}`",
                      "https://example.org/ | /bin/touch {pwned}", "--version", "-", "", "https://example.org/\nsecond"),
    [](const auto& p) { return selvara_test::TextName(p.param); });

TEST_F(CommonHelpersTest, OpenURLReturnsWhileTheBrowserIsStillStarting)
{
    programs.add(Bodies().opener, StandIn{}.waiting());
    OpenURL("https://example.org/");
    // The browser is held until the test lets it go, so OpenURL came back without it.
    ASSERT_TRUE(programs.waitForCalls(Bodies().opener, 1));
    // The call is recorded but not finished, which is what proves that the browser was still
    // running when OpenURL had returned.
    EXPECT_EQ(programs.finished(Bodies().opener), 0);
    programs.release();
    EXPECT_TRUE(Eventually([&] { return programs.finished(Bodies().opener) == 1; }));
}

TEST_F(CommonHelpersTest, EveryOpenURLStartsItsOwnBrowser)
{
    programs.add(Bodies().opener, StandIn{}.waiting());
    OpenURL("https://example.org/1");
    OpenURL("https://example.org/2");
    ASSERT_TRUE(programs.waitForCalls(Bodies().opener, 2)) << "both run at once";
    programs.release();
    EXPECT_TRUE(Eventually([&] { return programs.finished(Bodies().opener) == 2; }));
}

// Linux lists one entry for each thread of the process under /proc/self/task, so the number of
// entries is the number of threads.
int Threads()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

TEST_F(CommonHelpersTest, AMissingBrowserIsSilentAndALaterOneStillOpens)
{
    // Only the test's own thread, before and after: the worker has come and gone.
    ASSERT_TRUE(Eventually([] { return Threads() == 1; }));
    OpenURL("https://example.org/");
    // Without an opener there is no call record to wait for; the thread count falling back to one
    // is the sign that the attempt is over.
    ASSERT_TRUE(Eventually([] { return Threads() == 1; }));
    programs.add(Bodies().opener, StandIn{});
    OpenURL("https://example.org/later");
    ASSERT_TRUE(Eventually([&] { return programs.finished(Bodies().opener) == 1; }));
    const auto calls = programs.calls(Bodies().opener);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"https://example.org/later"});
}

// --- Pickers -----------------------------------------------------------------------------

TEST_F(CommonHelpersTest, TwoPickFoldersStartOneDialogAndThePickIsTakenOnce)
{
    // Held until release, so that the second PickFolder surely meets a busy slot. The answer ends
    // in a slash and a line end, both of which must be gone from the pick.
    addPickers(Answering("/home/user/CSL/\n").waiting());
    PickFolder("/home/user");
    EXPECT_TRUE(IsFolderPickerBusy());
    EXPECT_FALSE(IsFilePickerBusy());
    ASSERT_TRUE(programs.waitForCalls(firstPicker(), 1));
    PickFolder("/elsewhere");
    // A marker value: a take that returns false must leave the caller's string as it was.
    std::string path = "untouched";
    EXPECT_FALSE(TakeFolderPick(path)) << "nothing picked yet";
    EXPECT_EQ(path, "untouched");
    programs.release();
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy(); }));
    // Counted only after the slot is idle again, when a second dialog would have had its chance to
    // start.
    EXPECT_EQ(programs.calls(firstPicker()).size(), 1u) << "the second request was dropped";
    ASSERT_TRUE(TakeFolderPick(path)) << "stored before busy was cleared";
    EXPECT_EQ(path, "/home/user/CSL");
    // The same pick must not come twice, so the marker is set again before the second take.
    path = "untouched";
    EXPECT_FALSE(TakeFolderPick(path));
    EXPECT_EQ(path, "untouched");
}

// What a picker program prints, and the path that the helper should hand over for it.
struct TrimCase {
    std::string output;
    std::string picked;
};

// GoogleTest calls this to show the case in its messages; PrintToString writes line ends as
// escapes, so they stay visible.
void PrintTo(const TrimCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.output); }

class PickedPathTest : public CommonHelpersTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(PickedPathTest, ComesWithoutTrailingSlashesOrLineEnds)
{
    addPickers(Answering(GetParam().output));
    PickFolder("");
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy(); }));
    std::string path;
    ASSERT_TRUE(TakeFolderPick(path));
    EXPECT_EQ(path, GetParam().picked);
}

INSTANTIATE_TEST_SUITE_P(Outputs, PickedPathTest,
                         ::testing::Values(TrimCase{"/a/b", "/a/b"}, TrimCase{"/a/b/\n", "/a/b"},
                                           TrimCase{"/a/b///\n", "/a/b"}, TrimCase{"/\n", "/"}, TrimCase{"///", "/"},
                                           TrimCase{"/a b/it's; $(x)/\r\n", "/a b/it's; $(x)"},
                                           TrimCase{"/a/\n\r\n\n", "/a"}, TrimCase{"C:/\n", "C:/"},
                                           TrimCase{"C://", "C:/"}, TrimCase{"C:/CSL/", "C:/CSL"}),
                         [](const auto& p) { return selvara_test::TextName(p.param.output); });

TEST_F(CommonHelpersTest, ACancelledPickerLeavesNothingWaitingAndCanBeStartedAgain)
{
    // Prints a path but exits with 1, so the test also shows that the output of a failed picker is
    // not used.
    addPickers(Answering("/never/used\n", 1));
    PickFolder("/start");
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy(); }));
    std::string path = "untouched";
    EXPECT_FALSE(TakeFolderPick(path));
    EXPECT_EQ(path, "untouched");
    // A cancel in one program passes the question on to the next, so each of them was asked
    // exactly once.
    for (const std::string& name : Bodies().pickers) EXPECT_EQ(programs.calls(name).size(), 1u) << name;

    // The same names now answer with success, which shows that the cancelled pick left the slot
    // usable.
    addPickers(Answering("/picked\n"));
    PickFolder("/start");
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy(); }));
    ASSERT_TRUE(TakeFolderPick(path));
    EXPECT_EQ(path, "/picked");
}

TEST_F(CommonHelpersTest, NoPickerProgramAtAllGivesNothingAndClearsBusy)
{
    PickFile("/start", "txt");
    ASSERT_TRUE(Eventually([] { return !IsFilePickerBusy(); }));
    std::string path = "untouched";
    EXPECT_FALSE(TakeFilePick(path));
    EXPECT_EQ(path, "untouched");
}

TEST_F(CommonHelpersTest, FolderAndFilePickersHaveSlotsOfTheirOwn)
{
    // Both kinds of pick ask the same first program, so one answer serves both and the two slots
    // are told apart by the take functions.
    addPickers(Answering("/picked/item\n").waiting());
    PickFolder("/f");
    PickFile("/g", "ini");
    EXPECT_TRUE(IsFolderPickerBusy());
    EXPECT_TRUE(IsFilePickerBusy());
    // Both calls are held at once, which would be impossible if the file pick had to wait for the
    // folder pick.
    ASSERT_TRUE(programs.waitForCalls(firstPicker(), 2)) << "one dialog of each kind at once";
    programs.release();
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy() && !IsFilePickerBusy(); }));
    std::string folder;
    std::string file;
    EXPECT_TRUE(TakeFolderPick(folder));
    EXPECT_TRUE(TakeFilePick(file));
    EXPECT_EQ(folder, "/picked/item");
    EXPECT_EQ(file, "/picked/item");
    // Each slot was emptied by its own take, so a second one finds nothing in either.
    EXPECT_FALSE(TakeFolderPick(folder));
    EXPECT_FALSE(TakeFilePick(file));
}

TEST_F(CommonHelpersTest, APickNotTakenIsReplacedByTheNextOne)
{
    addPickers(Answering("/first\n"));
    PickFolder("");
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy(); }));
    // The first pick is left in the slot on purpose. Only one can wait there, so the take below
    // must give "/second" and the one after it nothing.
    addPickers(Answering("/second\n"));
    PickFolder("");
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy(); }));
    std::string path;
    ASSERT_TRUE(TakeFolderPick(path));
    EXPECT_EQ(path, "/second");
    EXPECT_FALSE(TakeFolderPick(path));
}

// --- Clipboard ---------------------------------------------------------------------------

class ClipboardTextTest : public CommonHelpersTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ClipboardTextTest, ArrivesWholeOnTheClipboardProgramsInput)
{
    programs.add(Bodies().clipboards.front(), StandIn{}.reading());
    EXPECT_EQ(CopyToClipboard(GetParam()), 0);
    // Read straight after the copy with no Eventually: unlike the pickers, CopyToClipboard is
    // expected to return only when the program is done.
    const auto calls = programs.calls(Bodies().clipboards.front());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].input, GetParam());
}

// The length 10 is given because the text has a nul after "nul": 3 + 1 + 6 characters. Without it
// the string would end at the nul. The last case, 1 << 20 bytes, is more than a pipe usually
// holds, so it can't be written in one go.
INSTANTIATE_TEST_SUITE_P(Texts, ClipboardTextTest,
                         ::testing::Values("", "N123AB", "two\nlines and 'quotes' \"$(x)\" ;",
                                           std::string("nul\0inside", 10), std::string(1 << 20, 'x')),
                         [](const auto& p) {
                             // The large text would make an unusable test name, so it gets a fixed
                             // one.
                             return p.param.size() > 100 ? std::string("OneMebibyte")
                                                             : selvara_test::TextName(p.param);
                         });

TEST_F(CommonHelpersTest, ClipboardFailureIsReportedAsNonZero)
{
    EXPECT_NE(CopyToClipboard("text"), 0) << "no clipboard program";
    // These read all of their input and then exit with 3, so it is the exit status alone that has
    // to make the copy fail.
    for (const std::string& name : Bodies().clipboards) programs.add(name, Exiting(3).reading());
    EXPECT_NE(CopyToClipboard("text"), 0) << "every clipboard program failed";
    // One call each shows that a failure moved on to the next program and that none was tried
    // twice.
    for (const std::string& name : Bodies().clipboards) EXPECT_EQ(programs.calls(name).size(), 1u) << name;
}

TEST_F(CommonHelpersTest, AClipboardProgramThatReadsNothingCannotEndTheProcess)
{
    // It exits without reading: the rest of a large text meets a closed pipe.
    programs.add(Bodies().clipboards.front(), StandIn{});
    // 4 MiB doesn't fit into a pipe, so the write is still going on when the reader exits. Writing
    // to a closed pipe raises SIGPIPE, which by default ends the process.
    const int status = CopyToClipboard(std::string(4 << 20, 'x'));
    EXPECT_EQ(status, 0) << "its own status";
    EXPECT_EQ(programs.calls(Bodies().clipboards.front()).size(), 1u);
}

// --- Processes ---------------------------------------------------------------------------

int OpenDescriptors()
{
    // The iterator's own descriptor is counted too. It is there in each count, so comparing two
    // counts cancels it out.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// The children still there, with their command lines, to say what was left.
std::string Children()
{
    std::string text;
    // Linux lists children under the thread that started them, so the lists of all threads are
    // read, not just the main one.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        for (int pid = 0; list >> pid;) {
            std::string command = selvara_test::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
            // The arguments in cmdline are separated by nul characters, which would be unreadable
            // in a test message.
            for (char& c : command) c = c == '\0' ? ' ' : c;
            text += std::to_string(pid) + ": " + command + "\n";
        }
    }
    return text;
}

// With WNOHANG, waitpid gives 0 while children are still running and a process number when one has
// ended. Only -1 with ECHILD means that there are none.
bool NoChildLeft()
{
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

TEST_F(CommonHelpersTest, ProgramsInheritNoDescriptorOfAnotherAndLeaveNoChildOrDescriptorBehind)
{
    // Taken before any helper runs, as the number to which the count must return at the end.
    const int descriptorsBefore = OpenDescriptors();
    const std::string& clipboard = Bodies().clipboards.front();
    programs.add(clipboard, StandIn{}.reading().listingDescriptors());
    // This copy runs with no other program beside it; its list of descriptors is the reference for
    // the second copy.
    ASSERT_EQ(CopyToClipboard("alone"), 0);

    // A picker holds its output pipe open while the clipboard program starts.
    addPickers(Answering("/picked\n").waiting());
    programs.add(Bodies().opener, StandIn{}.waiting());
    PickFolder("/start");
    OpenURL("https://example.org/");
    // Both programs must be up and held before the second copy starts, or there would be no
    // foreign pipe that it could inherit.
    ASSERT_TRUE(programs.waitForCalls(firstPicker(), 1));
    ASSERT_TRUE(programs.waitForCalls(Bodies().opener, 1));
    ASSERT_EQ(CopyToClipboard("beside a picker"), 0);
    const auto calls = programs.calls(clipboard);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].descriptors, calls[0].descriptors) << "nothing of the picker's or the opener's";

    programs.release();
    ASSERT_TRUE(Eventually([] { return !IsFolderPickerBusy(); }));
    ASSERT_TRUE(Eventually([&] { return programs.finished(Bodies().opener) == 1; }));
    // Polled, because a worker may close its last descriptor a moment after the slot turns idle or
    // the program finishes.
    EXPECT_TRUE(Eventually([&] { return OpenDescriptors() == descriptorsBefore; }))
        << OpenDescriptors() << " descriptors open, " << descriptorsBefore << " before";
    EXPECT_TRUE(Eventually(NoChildLeft)) << Children();
}

// Address space too small for another thread's stack: the helpers start no thread, throw
// nothing, and leave the slot free for the next try.
TEST_F(CommonHelpersTest, AWorkerThatCannotStartLeavesTheSlotFree)
{
    // This style runs the test program anew for the child instead of going on from a plain fork,
    // so the child begins without threads left from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Held so that the slot is still busy when the second try is checked; a picker that answered
    // at once might already have cleared it.
    addPickers(Answering("/picked\n").waiting());
    // The block runs in a child process, so the lowered limit doesn't touch the other tests. The
    // limit is the present size plus 1 MiB: 2000 pages of 4096 bytes give 8192000 + 1048576 =
    // 9240576 bytes. The child exits with 0 only if the slot was free after the first try and busy
    // after the second.
    EXPECT_EXIT(
        {
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            const rlim_t saved = limit.rlim_cur;
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (1 << 20);
            ::setrlimit(RLIMIT_AS, &limit);
            PickFolder("/start");
            OpenURL("https://example.org/");
            const bool busyWithoutThread = IsFolderPickerBusy();
            limit.rlim_cur = saved;
            ::setrlimit(RLIMIT_AS, &limit);
            PickFolder("/start");
            const bool busyWithThread = IsFolderPickerBusy();
            std::_Exit(!busyWithoutThread && busyWithThread ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
