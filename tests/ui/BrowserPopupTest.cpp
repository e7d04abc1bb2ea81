// The folder browser's state without drawing: listing and its order, directory changes
// with their fallbacks, filters, the choice. On folder trees each test makes.
#include "BrowserListing.h"
#include "BrowserPopup.h"

#include "Privileges.h"
#include "TempXPlaneRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using Labels = std::vector<std::string>;

// Runs BrowserPopup against real files and folders and checks what it reports, with nothing drawn.
// Each test builds a tree under the fixture's temporary root, constructs a browser on one of its
// folders, and then compares entries, labels, status text and current directory. The parameterised
// fixtures further down derive from this one, so they share its helpers. Tests that take away
// permissions or change the working directory put them back before they end, since both outlast
// the browser under test.
class BrowserPopupTest : public ::testing::Test {
protected:
    // Existing folders are left as they are, so a test may ask for the same name twice, and a
    // nested name such as "here/locked" creates its parents too.
    fs::path folder(const std::string& name)
    {
        const fs::path p = root.path() / name;
        fs::create_directories(p);
        return p;
    }
    // The parent folder must exist already: a stream that fails to open reports nothing here, and
    // the file would only be missed later in a listing.
    static void file(const fs::path& p) { std::ofstream(p) << "x"; }
    // Takes every entry without asking isListed(), so type filters and hidden names make no
    // difference to what it returns.
    static Labels labels(const BrowserPopup& browser)
    {
        Labels found;
        for (const auto& entry : browser.entries()) found.push_back(entry.label);
        return found;
    }

    // gtest constructs a new fixture object for each test, so this root is never shared between
    // two of them.
    selvara_test::TempXPlaneRoot root{"browser"};
};

// One folder's content and the complete labels expected from it, in order and including the ".."
// entry.
struct ListingCase {
    // Becomes part of the gtest test name, so it must be unique within the suite and made of
    // letters, digits and underscores.
    std::string name;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    Labels listed;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface rather than TestWithParam, because BrowserPopupTest already brings in
// testing::Test and a second copy of that base would be ambiguous.
class BrowserListingTest : public BrowserPopupTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(BrowserListingTest, ListsFoldersFirstInTheBrowsersOrder)
{
    const fs::path dir = folder("list");
    // Some cases hold names that differ only in case, such as "a" and "A", so the temporary root
    // must lie on a case-sensitive file system.
    for (const auto& name : GetParam().folders) fs::create_directory(dir / name);
    for (const auto& name : GetParam().files) file(dir / name);
    const BrowserPopup browser(0, dir);
    EXPECT_EQ(labels(browser), GetParam().listed);
    EXPECT_EQ(browser.currentDirectory(), dir);
    EXPECT_EQ(browser.statusText(), "");
}

// The order is decided at the first differing character, with letters placed as lower case: "_"
// (0x5f) comes before "a" (0x61), and "{" after "z". If only the case differs there, lower case
// wins at once. So "abc" precedes "aB": at index 1 "b" beats "B", and the longer rest no longer
// counts. A name that is a prefix of another comes first. Bytes above ASCII compare as unsigned,
// which puts 0xc3 after "z" and before 0xff.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserListingTest,
    ::testing::Values(
        ListingCase{"Empty", {}, {}, {"[D] .."}},
        ListingCase{"OneFile", {}, {"only"}, {"[D] ..", "[F] only"}},
        ListingCase{"CaseBlindLowerFirst",
                    {"Zdir"},
                    {"b", "A", "a", "_z", "B1"},
                    {"[D] ..", "[D] Zdir", "[F] _z", "[F] a", "[F] A", "[F] b", "[F] B1"}},
        ListingCase{"PunctuationAgainstLowerCase",
                    {},
                    {"{x", "z", "Z", " sp", "9", "_u", "~t"},
                    {"[D] ..", "[F]  sp", "[F] 9", "[F] _u", "[F] z", "[F] Z", "[F] {x", "[F] ~t"}},
        ListingCase{"PrefixFirst", {}, {"ab", "a", "abc", "aB"}, {"[D] ..", "[F] a", "[F] ab", "[F] abc", "[F] aB"}},
        ListingCase{"BytesAboveAsciiLast",
                    {},
                    {"\xc3\xa9t\xc3\xa9", "zz", "\xff\xfe", "e"},
                    {"[D] ..", "[F] e", "[F] zz", "[F] \xc3\xa9t\xc3\xa9", "[F] \xff\xfe"}},
        ListingCase{"FoldersBeforeFilesWhateverTheName",
                    {"zeta", "Alpha"},
                    {"alpha", "beta"},
                    {"[D] ..", "[D] Alpha", "[D] zeta", "[F] alpha", "[F] beta"}},
        ListingCase{"DollarNamesAreEntries", {"$sys"}, {"$x", "x"}, {"[D] ..", "[D] $sys", "[F] $x", "[F] x"}}),
    [](const auto& p) { return p.param.name; });

TEST_F(BrowserPopupTest, SymbolicLinksCountAsWhatTheyPointAtAndBrokenOnesAndSpecialFilesAreSkipped)
{
    const fs::path dir = folder("links");
    fs::create_directory(dir / "real");
    file(dir / "data.ini");
    // Listed under [D] although it is a link: the kind comes from the target, while the label
    // keeps the link's own name.
    fs::create_directory_symlink(dir / "real", dir / "to_real");
    fs::create_symlink(dir / "data.ini", dir / "to_data");
    // The target is never created, so following this link fails.
    fs::create_symlink(dir / "gone", dir / "dangling");
    // A FIFO is neither a folder nor a regular file. It is asserted because the test would prove
    // nothing about special files if it could not be made.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const BrowserPopup browser(0, dir);
    EXPECT_EQ(labels(browser), (Labels{"[D] ..", "[D] real", "[D] to_real", "[F] data.ini", "[F] to_data"}));
}

// Root may examine anything: the link into a folder only root may read is followed as
// the unprivileged user.
TEST_F(BrowserPopupTest, EntriesThatCannotBeExaminedAreSkippedAndTheRestOfTheFolderListed)
{
    const fs::path dir = folder("unexaminable");
    fs::create_directory(dir / "real");
    file(dir / "data.ini");
    // Relative targets resolve against the folder holding the link, so these two point at each
    // other and following either ends in an error instead of a file.
    fs::create_symlink("loop_b", dir / "loop_a");
    fs::create_symlink("loop_a", dir / "loop_b");
    // Placed beside the listed folder, not inside it, so that only the link into it can show up in
    // the listing.
    const fs::path locked = folder("locked");
    file(locked / "inside");
    fs::create_symlink(locked / "inside", dir / "into_locked");
    // The unprivileged user needs read and search rights on the root to reach the folder below it.
    fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(locked, fs::perms::none);
    for (const BrowserPopupFlags flags : {0x61, 0}) {
        SCOPED_TRACE(flags);
        selvara_test::AsUnprivilegedUser([&] {
            BrowserPopup browser(flags, dir);
            // Reads the folder a second time, so the checks below cover a re-read as well as the
            // constructor.
            browser.open();
            EXPECT_EQ(labels(browser), (Labels{"[D] ..", "[D] real", "[F] data.ini"}));
            EXPECT_EQ(browser.statusText(), "") << "the folder itself was read";
            // The same folder through the other way in: entries that cannot be examined must not
            // make the change count as failed.
            EXPECT_TRUE(browser.setDirectory(dir, root.path()));
            EXPECT_EQ(browser.currentDirectory(), dir);
        });
    }
    // Gives the owner access again, since a recursive delete without root's rights could not look
    // inside a folder of mode 000.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(BrowserPopupTest, EntriesCarryTheirExtension)
{
    const fs::path dir = folder("ext");
    // The edge cases of std::filesystem's extension(): only the last dot counts, a leading dot
    // starts a name and not an extension, and a trailing dot is an extension by itself.
    for (const char* name : {"a.tar.gz", "noext", ".hidden", "b.", "c.PNG"}) file(dir / name);
    const BrowserPopup browser(0, dir);
    // Keyed by name, so the comparison does not depend on the listing order.
    std::map<std::string, std::string> extensions;
    for (const auto& entry : browser.entries()) extensions[entry.name] = entry.extension;
    EXPECT_EQ(extensions, (std::map<std::string, std::string>{
                              {"..", ""}, {".hidden", ""}, {"a.tar.gz", ".gz"}, {"b.", "."}, {"c.PNG", ".PNG"}, {"noext", ""}}));
}

TEST_F(BrowserPopupTest, ListingTenThousandEntriesKeepsEveryOne)
{
    const fs::path dir = folder("many");
    for (int i = 0; i < 10000; ++i) file(dir / ("f" + std::to_string(i)));
    const BrowserPopup browser(0, dir);
    // The 10000 files plus "..", which holds index 0.
    ASSERT_EQ(browser.entries().size(), 10001u);
    EXPECT_EQ(browser.entries()[1].name, "f0");
    EXPECT_EQ(browser.entries()[2].name, "f1");
    // Digits compare as characters and not as numbers, so "f10" follows "f1" directly and comes
    // before "f2". For the same reason "f9999" is last.
    EXPECT_EQ(browser.entries()[3].name, "f10");
    EXPECT_EQ(browser.entries().back().name, "f9999");
}

TEST_F(BrowserPopupTest, LongestNamesAreListed)
{
    const fs::path dir = folder("long");
    // 255 bytes is the longest single name that the common Linux file systems accept.
    const std::string longest(255, 'n');
    file(dir / longest);
    const BrowserPopup browser(0, dir);
    ASSERT_EQ(browser.entries().size(), 2u);
    EXPECT_EQ(browser.entries()[1].name, longest);
}

// --- Anchor ------------------------------------------------------------------------------

struct AnchorCase {
    std::string name;
    BrowserPopupFlags flags;
    std::vector<std::string> filters;
    // An index into entries(), which counts ".." as 0 and also counts entries the filter hides.
    std::uint32_t anchor;
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class BrowserAnchorTest : public BrowserPopupTest, public ::testing::WithParamInterface<AnchorCase> {};

// Listed as: .., dir, a.jpg, b.png
TEST_P(BrowserAnchorTest, StartsOnTheFirstEntryThatCanBeChosen)
{
    const fs::path dir = folder("anchor");
    fs::create_directory(dir / "dir");
    file(dir / "a.jpg");
    file(dir / "b.png");
    BrowserPopup browser(GetParam().flags, dir);
    // Set before open(), so the folder is read again with the filter already in force.
    browser.setTypeFilters(GetParam().filters);
    browser.open();
    EXPECT_EQ(browser.anchor(), GetParam().anchor);
}

// ".." is never the anchor: picking folders starts on "dir" at 1, picking files on "a.jpg" at 2.
// With ".png" the hidden "a.jpg" still takes up index 2, so "b.png" is found at 3. If no file
// matches, the folders do not stand in and the result is NoAnchor.
INSTANTIATE_TEST_SUITE_P(Cases, BrowserAnchorTest,
                         ::testing::Values(AnchorCase{"Folders", BrowserPopup::PickFolders, {}, 1},
                                           AnchorCase{"Files", 0, {}, 2}, AnchorCase{"FilteredFiles", 0, {".png"}, 3},
                                           AnchorCase{"NoFileMatches", 0, {".txt"}, BrowserPopup::NoAnchor}),
                         [](const auto& p) { return p.param.name; });

// --- Directory changes -------------------------------------------------------------------

TEST_F(BrowserPopupTest, DirectoryChangesFallBackToTheFallbackThenTheStartDirectory)
{
    const fs::path start = folder("start");
    const fs::path other = folder("other");
    const fs::path target = folder("target");
    file(root.path() / "plain");
    BrowserPopup browser(0, start);

    struct Case {
        fs::path target;
        fs::path fallback;
        // Whether the target itself could be read. A successful fallback still returns false.
        bool ok;
        fs::path listed;
        std::string status;
    };
    // The error names the target even when the fallback failed as well, as in the fourth case,
    // which ends in the start directory. The last two cases show the path being normalised: a
    // trailing slash disappears, and "target/../other/." is reported as "other".
    const std::vector<Case> cases{
        {target, other, true, target, ""},
        {root.path() / "missing", other, false, other,
         "error: " + (root.path() / "missing").string() + ": No such file or directory"},
        {root.path() / "plain", other, false, other, "error: " + (root.path() / "plain").string() + ": Not a directory"},
        {root.path() / "missing", root.path() / "missing too", false, start,
         "error: " + (root.path() / "missing").string() + ": No such file or directory"},
        {root.path() / "missing", start, false, start,
         "error: " + (root.path() / "missing").string() + ": No such file or directory"},
        {target.string() + "/", other, true, target, ""},
        {target / ".." / "other" / ".", start, true, other, ""},
    };
    // All cases share one browser, so each begins where the one before ended. The fourth starts in
    // "other" and must list "start", which tells the fallback to the start directory apart from
    // simply staying put.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string() + " falling back to " + c.fallback.string());
        browser.open();  // clears the status
        EXPECT_EQ(browser.setDirectory(c.target, c.fallback), c.ok);
        EXPECT_EQ(browser.currentDirectory(), c.listed);
        EXPECT_EQ(browser.statusText(), c.status);
        EXPECT_TRUE(browser.selection().empty());
    }
}

// The fallback every caller hands over is the browser's own current directory.
TEST_F(BrowserPopupTest, AFailedChangeWithItsOwnFolderAsFallbackLeavesItInThatFolder)
{
    const fs::path start = folder("start");
    // Different from the start directory, so that a wrong fall back to "start" would be noticed.
    const fs::path here = folder("here");
    fs::create_directory(here / "inner");
    // Lies inside "here" and is still expected in its listing: examining a folder needs search
    // rights on its parent only, while reading it needs rights on the folder itself.
    const fs::path locked = folder("here/locked");
    file(root.path() / "plain");
    fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(locked, fs::perms::none);
    struct Case {
        fs::path target;
        std::string reason;
    };
    const std::vector<Case> cases{{root.path() / "missing", "No such file or directory"},
                                  {root.path() / "plain", "Not a directory"},
                                  {locked, "Permission denied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        // Root could read a folder of mode 000, and the "Permission denied" case would then not
        // fail.
        selvara_test::AsUnprivilegedUser([&] {
            BrowserPopup browser(BrowserPopup::PickFolders, start);
            // A failed ASSERT returns from this lambda only, so the remaining cases still run.
            ASSERT_TRUE(browser.setDirectory(here, browser.currentDirectory()));
            EXPECT_FALSE(browser.setDirectory(c.target, browser.currentDirectory()));
            EXPECT_EQ(browser.currentDirectory(), here);
            EXPECT_EQ(labels(browser), (Labels{"[D] ..", "[D] inner", "[D] locked"}));
            EXPECT_EQ(browser.statusText(), "error: " + c.target.string() + ": " + c.reason);
            // With nothing selected while picking folders, the choice is the current directory.
            EXPECT_EQ(browser.choice(), here);
        });
    }
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(BrowserPopupTest, WithNothingReadableTheBrowserStaysInTheFolderItWasIn)
{
    const fs::path start = folder("start");
    const fs::path here = folder("here");
    BrowserPopup browser(BrowserPopup::PickFolders, start);
    ASSERT_TRUE(browser.setDirectory(here, browser.currentDirectory()));
    // Both folders are empty, which fs::remove requires. Now the target, the fallback and the
    // start directory are all unreadable.
    fs::remove(start);
    fs::remove(here);
    EXPECT_FALSE(browser.setDirectory(root.path() / "missing", browser.currentDirectory()));
    EXPECT_EQ(browser.currentDirectory(), here) << "never the folder that could not be read";
    EXPECT_EQ(browser.statusText(), "error: " + (root.path() / "missing").string() + ": No such file or directory");
}

TEST_F(BrowserPopupTest, ARelativeDirectoryIsTakenFromTheWorkingDirectory)
{
    const fs::path dir = folder("rel/inner");
    // The working directory belongs to the whole process, so it is saved here and restored at the
    // end for the tests that follow.
    const fs::path saved = fs::current_path();
    fs::current_path(root.path());
    BrowserPopup browser(BrowserPopup::PickFolders, "rel");
    EXPECT_EQ(browser.currentDirectory(), root.path() / "rel");
    // Resolved from the working directory and not from the browser's current "rel", which would
    // have given "rel/rel/inner".
    EXPECT_TRUE(browser.setDirectory("rel/inner", ""));
    EXPECT_EQ(browser.currentDirectory(), dir);
    const BrowserPopup fromHere(0, "");
    EXPECT_EQ(fromHere.currentDirectory(), root.path()) << "an empty start directory is the working directory";
    fs::current_path(saved);
}

TEST_F(BrowserPopupTest, AStartDirectoryThatCannotBeReadEndsAsTheStatusTextOverTheWorkingDirectory)
{
    const fs::path missing = root.path() / "nowhere";
    folder("here/inside");
    const fs::path saved = fs::current_path();
    fs::current_path(root.path() / "here");
    const BrowserPopup browser(BrowserPopup::PickFolders, missing);
    // Restored before the checks: the browser did its reading in the constructor, and what it
    // reports must no longer depend on the working directory.
    fs::current_path(saved);
    EXPECT_EQ(browser.statusText(), "error: " + missing.string() + ": No such file or directory");
    EXPECT_EQ(browser.currentDirectory(), root.path() / "here") << "never the folder that could not be read";
    EXPECT_EQ(labels(browser), (Labels{"[D] ..", "[D] inside"}));
    // The title a browser has until setTitle() is called.
    EXPECT_EQ(browser.title(), "file browser");
}

TEST_F(BrowserPopupTest, AFolderThatVanishedIsReportedOnTheNextReadAndOnlyTheWayUpIsListed)
{
    for (const BrowserPopupFlags flags : {0, BrowserPopup::TolerateErrors}) {
        // Made anew in each round, because the round before removed it.
        const fs::path dir = folder("vanishing");
        file(dir / "a");
        BrowserPopup browser(flags, dir);
        ASSERT_EQ(browser.entries().size(), 2u);
        fs::remove_all(dir);
        browser.open();
        // A failed re-read gives the bare reason, whereas a failed setDirectory() puts the path in
        // front of it.
        EXPECT_EQ(browser.statusText(), "error: No such file or directory") << flags;
        EXPECT_EQ(labels(browser), Labels{"[D] .."}) << flags;
        EXPECT_EQ(browser.currentDirectory(), dir) << flags;
    }
}

TEST_F(BrowserPopupTest, TolerateErrorsListsAnUnreadableDirectoryAsEmptyAndSucceeds)
{
    file(root.path() / "plain");
    BrowserPopup browser(BrowserPopup::TolerateErrors, folder("start"));
    // With this flag the change goes through although the target is a plain file: the result is
    // true, the target becomes the current directory and no fallback is taken. The reason still
    // appears in the status text.
    EXPECT_TRUE(browser.setDirectory(root.path() / "plain", ""));
    EXPECT_EQ(browser.currentDirectory(), root.path() / "plain");
    EXPECT_EQ(labels(browser), Labels{"[D] .."});
    EXPECT_EQ(browser.statusText(), "error: Not a directory");
}

TEST_F(BrowserPopupTest, OpenReReadsTheFolderAndClearsSelectionChoiceAndStatus)
{
    const fs::path dir = folder("reread");
    BrowserPopup browser(0, dir);
    // Fails on purpose and falls back to the same folder, leaving a status text for open() to
    // clear.
    browser.setDirectory(root.path() / "missing", dir);
    ASSERT_FALSE(browser.statusText().empty());
    // Created after the browser's last read, so it can only appear if open() reads the folder
    // again.
    file(dir / "new.txt");
    browser.open();
    EXPECT_EQ(labels(browser), (Labels{"[D] ..", "[F] new.txt"}));
    EXPECT_EQ(browser.statusText(), "");
    EXPECT_FALSE(browser.hasChoice());
    EXPECT_EQ(browser.choice(), dir) << "nothing selected: the directory itself";
}

// --- Filters -----------------------------------------------------------------------------

struct FilterCase {
    std::string name;
    std::vector<std::string> given;
    // What typeFilters() returns, which can be one longer than what was given.
    std::vector<std::string> listed;
    // Per selected filter: which of .png, .jpg, .txt, "" pass.
    std::vector<std::vector<bool>> passes;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class BrowserFilterTest : public BrowserPopupTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(BrowserFilterTest, CombinesSeveralFiltersUnlessOneTakesAll)
{
    BrowserPopup browser(0, folder("filters"));
    browser.setTypeFilters(GetParam().given);
    EXPECT_EQ(browser.typeFilters(), GetParam().listed);
    EXPECT_EQ(browser.selectedFilter(), 0u);
    const std::vector<std::string> extensions{".png", ".jpg", ".txt", ""};
    // Some cases have one row more than there are filters, so the last round selects an index past
    // the end. There, as with no filters at all, everything passes.
    for (std::uint32_t selected = 0; selected < GetParam().passes.size(); ++selected) {
        browser.selectTypeFilter(selected);
        for (std::size_t e = 0; e < extensions.size(); ++e) {
            EXPECT_EQ(browser.matchesTypeFilter(extensions[e]), GetParam().passes[selected][e])
                << "filter " << selected << ", extension '" << extensions[e] << "'";
        }
    }
}

// Two or more filters gain a combined one in front, so ".png" and ".jpg" become three with
// ".png,.jpg" selected first. A single filter gains none, and neither does a list containing ".*",
// which passes even an empty extension. Matching is case-sensitive: ".PNG" rejects ".png".
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserFilterTest,
    ::testing::Values(
        FilterCase{"None", {}, {}, {{true, true, true, true}}},
        FilterCase{"One", {".png"}, {".png"}, {{true, false, false, false}, {true, true, true, true}}},
        FilterCase{"TwoCombined",
                   {".png", ".jpg"},
                   {".png,.jpg", ".png", ".jpg"},
                   {{true, true, false, false}, {true, false, false, false}, {false, true, false, false},
                    {true, true, true, true}}},
        FilterCase{"WithAll", {".png", ".*"}, {".png", ".*"}, {{true, false, false, false}, {true, true, true, true}}},
        FilterCase{"CaseCounts", {".PNG"}, {".PNG"}, {{false, false, false, false}}}),
    [](const auto& p) { return p.param.name; });

TEST_F(BrowserPopupTest, ListedEntriesFollowFlagsFilterAndDollarNames)
{
    const fs::path dir = folder("listed");
    fs::create_directory(dir / "dir");
    fs::create_directory(dir / "$dir");
    file(dir / "a.png");
    file(dir / "b.txt");
    file(dir / "$c.png");
    // Builds a new browser for each call, so neither flags nor filters carry over from one
    // expectation to the next.
    const auto listedNames = [&](BrowserPopupFlags flags, const std::vector<std::string>& filters) {
        BrowserPopup browser(flags, dir);
        browser.setTypeFilters(filters);
        std::vector<std::string> names;
        for (const auto& entry : browser.entries()) {
            // Hidden entries remain in entries(), and isListed() decides what is shown. It drops
            // names starting with "$" whatever their kind, while a type filter drops files only.
            if (browser.isListed(entry)) names.push_back(entry.name);
        }
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(listedNames(0, {}), (Names{"..", "dir", "a.png", "b.txt"}));
    EXPECT_EQ(listedNames(0, {".png"}), (Names{"..", "dir", "a.png"}));
    // Picking folders does not hide the files by itself. That takes FoldersOnly in addition.
    EXPECT_EQ(listedNames(BrowserPopup::PickFolders, {}), (Names{"..", "dir", "a.png", "b.txt"}));
    EXPECT_EQ(listedNames(BrowserPopup::PickFolders | BrowserPopup::FoldersOnly, {}), (Names{"..", "dir"}));
    EXPECT_EQ(listedNames(BrowserPopup::FoldersOnly, {}), (Names{"..", "dir", "a.png", "b.txt"}))
        << "FoldersOnly counts only with PickFolders";
}

// --- Labels and joining ------------------------------------------------------------------

TEST_F(BrowserPopupTest, EachBrowserHasPopupLabelsOfItsOwn)
{
    // Same folder and same title for both, so only the objects themselves can make the labels
    // differ.
    BrowserPopup first(0, folder("a"));
    BrowserPopup second(0, folder("a"));
    first.setTitle("Select a folder containing CSL model packages");
    second.setTitle("Select a folder containing CSL model packages");
    EXPECT_NE(first.popupLabel(), second.popupLabel());
    // ImGui shows only the text before "##" but builds the popup's ID from the whole label. The
    // object's address after it keeps two browsers with equal titles from sharing one popup.
    EXPECT_EQ(first.popupLabel(), "Select a folder containing CSL model packages##filebrowser_" +
                                      std::to_string(reinterpret_cast<std::intptr_t>(&first)));
}

// A plain TEST without the fixture, since joining works on the paths alone and needs no folders on
// disk.
TEST(BrowserJoinTest, AddsOneSeparatorUnlessTheNameIsRooted)
{
    struct Case {
        fs::path directory;
        fs::path name;
        fs::path joined;
    };
    // A rooted name replaces the directory altogether, and ".." is appended as it stands instead
    // of being resolved to the parent.
    for (const Case& c : std::vector<Case>{{"/a", "b", "/a/b"},
                                           {"/a/", "b", "/a/b"},
                                           {"/", "b", "/b"},
                                           {"/a", "/x/y", "/x/y"},
                                           {"/a", "b c/d", "/a/b c/d"},
                                           {"/a", "..", "/a/.."}}) {
        EXPECT_EQ(BrowserListing::Join(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
    }
}

}  // namespace
