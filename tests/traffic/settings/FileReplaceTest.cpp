/*
 * Checks ReplaceFileContents against a real temporary folder: what it writes, which status it
 * returns on failure and what it leaves behind. The fixture supplies the folder and a target path
 * in it; a test calls the function and then looks at the disk, so the returned result is not the
 * only evidence. New contents go to a neighbour with .tmp added to its name, which then takes the
 * target's place, so a failure must leave the old file whole and no .tmp beside it. A
 * parameterised group repeats this through symbolic links.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FileReplace.h"
#include "support/Privileges.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public testing::Test {
protected:
    // A file that cannot be opened reads as an empty string, so a missing file fails a comparison
    // with expected text instead of throwing.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Members are initialised in this order: folder takes its path from temp, and target is built
    // from folder, so temp has to stay first.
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
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST_F(FileReplaceTest, KeepsBytesExactly)
{
    // The explicit length keeps the embedded NUL: a, CR, LF, b, NUL, c and LF make 7 bytes, where
    // the literal alone would end at b.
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

TEST_F(FileReplaceTest, FailedReplaceKeepsTheOldFileAndLeavesNoTemporary)
{
    // A directory in the file's place cannot be replaced by a file.
    fs::create_directories(target);
    // The entry makes the directory non-empty, and reading it back below shows that nothing was
    // removed to make room.
    std::ofstream(fs::path(target) / "inside") << "old";
    const FileReplaceResult result = ReplaceFileContents(target, "new contents\n");
    EXPECT_EQ(result.status, FileReplaceResult::Status::WriteFailed);
    EXPECT_NE(result.error.find("replacing"), std::string::npos) << result.error;
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(Contents((fs::path(target) / "inside").string()), "old");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST_F(FileReplaceTest, FullDiskIsAWriteFailure)
{
    // The temporary file is the one written; make it a link to a device that is always full.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::ofstream(target) << "old contents\n";
    // Opening the temporary name follows this link, so the new bytes meet the device's
    // out-of-space error while target itself is untouched.
    fs::create_symlink("/dev/full", target + ".tmp");
    const FileReplaceResult result = ReplaceFileContents(target, std::string(1 << 16, 'x'));
    EXPECT_EQ(result.status, FileReplaceResult::Status::WriteFailed);
    EXPECT_EQ(Contents(target), "old contents\n");
    // symlink_status looks at the name itself; plain exists would follow a link and judge what it
    // points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target + ".tmp"))) << "the temporary name is cleared";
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
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".tmp")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(target + ".tmp")));
}

INSTANTIATE_TEST_SUITE_P(
    Links, FileReplaceLinkTest,
    testing::Values(LinkCase{"Relative", {{"Selvara.ini", "real/settings.ini"}}, "real/settings.ini"},
                    LinkCase{"Chain", {{"hop", "real/settings.ini"}, {"Selvara.ini", "hop"}}, "real/settings.ini"},
                    LinkCase{"Dangling", {{"Selvara.ini", "real/new.ini"}}, "real/new.ini"}),
    [](const testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

TEST_F(FileReplaceTest, AbsoluteLinkAndThePermissionsOfTheOldFileStay)
{
    const fs::path file = folder / "elsewhere.ini";
    std::ofstream(file) << "old\n";
    // Mode 0600 is narrower than what a new file commonly gets, so a replacement that did not
    // carry the mode over would show.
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
    // Write permission comes back before the checks, since without it the folder's entries could
    // not be deleted at clean-up.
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
    // 65536 bytes cannot fit in a 16 KiB file system, so space runs out partway through the write.
    const FileReplaceResult result = ReplaceFileContents(path, std::string(1 << 16, 'x'));
    // Both results are taken before the unmount, because the files vanish with the tmpfs.
    const std::string old = Contents(path);
    const bool temporaryLeft = fs::exists(path + ".tmp");
    ::umount(small.c_str());
    EXPECT_EQ(result.status, FileReplaceResult::Status::WriteFailed) << result.error;
    EXPECT_EQ(old, "old contents\n");
    EXPECT_FALSE(temporaryLeft);
}

}  // namespace
