// Replacing a file whole: what a reader sees meanwhile, what is left when it fails, what it
// refuses to replace, and two writers at once.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "file/FileReplace.h"
#include "support/CaseName.h"
#include "support/FileSizeLimit.h"
#include "support/Privileges.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public testing::Test {
protected:
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names in the folder (links not followed) other than those given: the temporary files a
    // save left behind.
    std::vector<std::string> leftovers(std::vector<std::string> expected = {"Selvara.ini"}) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) names.push_back(name);
        }
        return names;
    }

    const selvara_test::TempFolder temp{"replace"};
    const fs::path folder = temp.path();
    const std::string target = (folder / "Selvara.ini").string();
};

TEST_F(FileReplaceTest, CreatesAndReplacesWholeFiles)
{
    EXPECT_TRUE(ReplaceFileContents(target, "first version, rather long\n").ok());
    EXPECT_EQ(Contents(target), "first version, rather long\n");
    EXPECT_TRUE(ReplaceFileContents(target, "short\n").ok());
    EXPECT_EQ(Contents(target), "short\n") << "no tail of the longer old file";
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(FileReplaceTest, KeepsBytesExactly)
{
    const std::string bytes("a\r\nb\0c\n", 7);
    ASSERT_TRUE(ReplaceFileContents(target, bytes).ok());
    EXPECT_EQ(Contents(target), bytes);
}

TEST_F(FileReplaceTest, MissingFolderIsAnOpenFailure)
{
    const std::string path = (folder / "absent" / "Selvara.ini").string();
    const FileReplaceResult result = ReplaceFileContents(path, "x");
    EXPECT_EQ(result.status, FileReplaceResult::Status::OpenFailed);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FileReplaceTest, FailedRenameKeepsTheOldFileAndLeavesNoTemporary)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user's: run as root";
    // In a sticky folder, a file of root's that anyone may write but only root may replace.
    std::ofstream(target) << "old contents\n";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    const FileReplaceResult result =
        selvara_test::AsUnprivilegedUser([&] { return ReplaceFileContents(target, "new contents\n"); });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(result.status, FileReplaceResult::Status::WriteFailed) << result.error;
    EXPECT_NE(result.error.find("replacing"), std::string::npos) << result.error;
    EXPECT_EQ(Contents(target), "old contents\n");
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// A file its owner made read-only keeps its contents: the rename would need only the folder's
// permission, so the file's own is asked. Root may write any file, and replaces it.
TEST_F(FileReplaceTest, AReadOnlyFileIsReplacedOnlyByWhoMayWriteIt)
{
    struct Case {
        const char* name;
        bool unprivileged;
        FileReplaceResult::Status status;
    } cases[] = {{"as its owner, unprivileged", true, FileReplaceResult::Status::NotWritable},
                 {"as root", false, FileReplaceResult::Status::Replaced}};
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.unprivileged && ::geteuid() != 0) continue;
        fs::remove(target);
        std::ofstream(target) << "old contents\n";
        if (c.unprivileged && ::geteuid() == 0) {
            ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        }
        fs::permissions(folder, fs::perms::all);
        fs::permissions(target, readOnly);
        const FileReplaceResult result = c.unprivileged ? selvara_test::AsUnprivilegedUser([&] {
            return ReplaceFileContents(target, "new contents\n");
        })
                                                        : ReplaceFileContents(target, "new contents\n");
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(result.status, c.status) << result.error;
        EXPECT_EQ(Contents(target), c.status == FileReplaceResult::Status::Replaced ? "new contents\n"
                                                                                     : "old contents\n");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, readOnly) << "the file keeps its permissions";
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    }
}

// Two simulators sharing a preferences folder save at the same moments: each save has a
// temporary file of its own, so a reader only ever finds one writer's whole file.
TEST_F(FileReplaceTest, TwoWritersAtOnceLeaveOnlyWholeFiles)
{
    const std::string first = std::string(6000, 'a') + "\n";
    const std::string second = std::string(9000, 'b') + "\n";
    ASSERT_TRUE(ReplaceFileContents(target, first).ok());
    constexpr int kSaves = 400;
    std::atomic<int> writersLeft{2};
    std::atomic<int> failedSaves{0};
    const auto writer = [&](const std::string& text) {
        for (int i = 0; i < kSaves; ++i) {
            if (!ReplaceFileContents(target, text).ok()) ++failedSaves;
        }
        --writersLeft;
    };
    std::thread a(writer, first), b(writer, second);
    int reads = 0, incomplete = 0;
    while (writersLeft > 0) {
        const std::string seen = Contents(target);
        ++reads;
        if (seen != first && seen != second) ++incomplete;
    }
    a.join();
    b.join();
    RecordProperty("reads", reads);
    EXPECT_EQ(incomplete, 0) << "of " << reads << " reads";
    EXPECT_EQ(failedSaves, 0);
    const std::string last = Contents(target);
    EXPECT_TRUE(last == first || last == second);
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// Whatever else stands in the file's place is left alone, and the save says what it is. A
// device node first: renaming over it would replace /dev/null itself when run as root. A link
// still standing after the links are followed is a loop.
struct NotRegularCase {
    const char* name;
    std::optional<selvara_test::SpecialFile> kind;  // none: a link loop
};

void PrintTo(const NotRegularCase& c, std::ostream* os) { *os << c.name; }

class FileReplaceNotRegularTest : public FileReplaceTest, public testing::WithParamInterface<NotRegularCase> {};

TEST_P(FileReplaceNotRegularTest, IsLeftAsItIs)
{
    const fs::path place = folder / "place";
    if (!GetParam().kind) {
        fs::create_symlink("place", place);
    } else if (!selvara_test::MakeSpecialFile(*GetParam().kind, place)) {
        GTEST_SKIP() << "cannot make it here";
    }
    fs::create_symlink("place", target);
    const auto before = fs::symlink_status(place).type();

    const FileReplaceResult result = ReplaceFileContents(target, "new contents\n");
    EXPECT_EQ(result.status, FileReplaceResult::Status::NotRegular) << result.error;
    const std::string what =
        GetParam().kind ? "it is " + selvara_test::DescribeSpecialFile(*GetParam().kind) + ", not a regular file"
                        : "it is not a regular file";
    EXPECT_EQ(result.error, what);
    EXPECT_EQ(fs::symlink_status(place).type(), before) << "the thing in the file's place stays";
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_TRUE(leftovers({"Selvara.ini", "place"}).empty()) << leftovers({"Selvara.ini", "place"}).front();
}

INSTANTIATE_TEST_SUITE_P(Cases, FileReplaceNotRegularTest,
                         testing::Values(NotRegularCase{"DeviceNode", selvara_test::SpecialFile::DeviceNode},
                                         NotRegularCase{"Fifo", selvara_test::SpecialFile::Fifo},
                                         NotRegularCase{"Folder", selvara_test::SpecialFile::Folder},
                                         NotRegularCase{"LinkLoop", std::nullopt}),
                         CaseName());

TEST_F(FileReplaceTest, FullDiskIsAWriteFailure)
{
    std::ofstream(target) << "old contents\n";
    const FileReplaceResult result = [&] {
        const selvara_test::FileSizeLimit full(4096);
        return ReplaceFileContents(target, std::string(1 << 16, 'x'));
    }();
    EXPECT_EQ(result.status, FileReplaceResult::Status::WriteFailed);
    EXPECT_EQ(Contents(target), "old contents\n");
    EXPECT_TRUE(leftovers().empty()) << "the temporary file is removed";
}

// A settings file that is a link (to a file kept elsewhere, under version control, in a synced
// folder) is replaced where it lies: the link stays and the file it names gets the new text.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link name -> what it points to
    std::string file;                                        // where the text ends up
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class FileReplaceLinkTest : public FileReplaceTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(FileReplaceLinkTest, ReplacesTheFileTheLinkNames)
{
    fs::create_directories(folder / "real");
    const fs::path file = folder / GetParam().file;
    if (GetParam().name != std::string("Dangling")) std::ofstream(file) << "old\n";
    for (const auto& [link, to] : GetParam().links) fs::create_symlink(to, folder / link);

    ASSERT_TRUE(ReplaceFileContents(target, "new\n").ok());
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(Contents(target), "new\n");
    EXPECT_EQ(Contents(file.string()), "new\n");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, FileReplaceLinkTest,
    testing::Values(LinkCase{"Relative", {{"Selvara.ini", "real/settings.ini"}}, "real/settings.ini"},
                    LinkCase{"Chain", {{"hop", "real/settings.ini"}, {"Selvara.ini", "hop"}}, "real/settings.ini"},
                    LinkCase{"Dangling", {{"Selvara.ini", "real/new.ini"}}, "real/new.ini"}),
    CaseName());

TEST_F(FileReplaceTest, AbsoluteLinkAndThePermissionsOfTheOldFileStay)
{
    const fs::path file = folder / "elsewhere.ini";
    std::ofstream(file) << "old\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(file, target);
    ASSERT_TRUE(ReplaceFileContents(target, "new\n").ok());
    EXPECT_EQ(Contents(file.string()), "new\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileReplaceTest, ReadOnlyFolderIsAnOpenFailureAndKeepsTheOldFile)
{
    std::ofstream(target) << "old contents\n";
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const FileReplaceResult result = selvara_test::AsUnprivilegedUser([&] { return ReplaceFileContents(target, "x"); });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(result.status, FileReplaceResult::Status::OpenFailed) << result.error;
    EXPECT_EQ(Contents(target), "old contents\n");
}

// A disk that fills up while the new file is written: a small file system of its own, where
// the test may mount one.
TEST_F(FileReplaceTest, AFullFileSystemIsAWriteFailureAndKeepsTheOldFile)
{
    const fs::path small = folder / "small";
    fs::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string path = (small / "Selvara.ini").string();
    std::ofstream(path) << "old contents\n";
    const FileReplaceResult result = ReplaceFileContents(path, std::string(1 << 16, 'x'));
    const std::string old = Contents(path);
    const bool temporaryLeft = std::distance(fs::directory_iterator(small), fs::directory_iterator()) != 1;
    ::umount(small.c_str());
    EXPECT_EQ(result.status, FileReplaceResult::Status::WriteFailed) << result.error;
    EXPECT_EQ(old, "old contents\n");
    EXPECT_FALSE(temporaryLeft);
}

}  // namespace
