#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FileReplace.h"

namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("selvara-replace-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        target = (folder / "Selvara.ini").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
    std::string target;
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
    fs::create_symlink("/dev/full", target + ".tmp");
    const FileReplaceResult result = ReplaceFileContents(target, std::string(1 << 16, 'x'));
    EXPECT_EQ(result.status, FileReplaceResult::Status::WriteFailed);
    EXPECT_EQ(Contents(target), "old contents\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(target + ".tmp"))) << "the temporary name is cleared";
}

}  // namespace
