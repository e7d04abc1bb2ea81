// OpenURL hands the URL to the shell (ShellExecuteA "open"), which starts the program
// registered for https URLs; the test registers a stand-in browser that records what it got.
#include "desktop/DesktopHelpers.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr const char* kHttpsCommandKey = "https\\shell\\open\\command";

fs::path ProgramFolder() {
    std::array<char, MAX_PATH> path{};
    GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return fs::path(path.data()).parent_path();
}

// The null value name selects the key's default value. A missing key gives nullopt, and so does a
// value that does not fit the buffer.
std::optional<std::string> ReadRegistryDefault(HKEY root, const char* key) {
    std::array<char, 1024> value{};
    DWORD size = static_cast<DWORD>(value.size());
    if (RegGetValueA(root, key, nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // RegGetValueA guarantees the terminating NUL, so the array can be read as a C string.
    return std::string(value.data());
}

// Returns void because ASSERT_EQ leaves the function with a bare return.
void WriteRegistryDefault(HKEY root, const char* key, const std::string& value) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr), ERROR_SUCCESS);
    // The size of REG_SZ data includes the terminating NUL, hence the + 1.
    RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
}

class OpenUrl : public testing::Test {
protected:
    void SetUp() override {
        const fs::path standIn = ProgramFolder() / "url_stand_in.exe";
        ASSERT_TRUE(fs::exists(standIn)) << standIn;
        // The process id keeps the folders of simultaneous test runs apart.
        folder_ = fs::temp_directory_path() / ("selvara-open-url-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder_);
        output_ = folder_ / "url.txt";
        // Has to be read before the write below replaces it, since TearDown puts this value back.
        previous_ = ReadRegistryDefault(HKEY_CLASSES_ROOT, kHttpsCommandKey);
        // Each part is quoted so that a path or URL with blanks stays one argument; the shell puts
        // the URL in place of %1.
        WriteRegistryDefault(HKEY_CLASSES_ROOT, kHttpsCommandKey,
                             "\"" + standIn.string() + "\" \"" + output_.string() + "\" \"%1\"");
    }
    void TearDown() override {
        if (previous_) WriteRegistryDefault(HKEY_CLASSES_ROOT, kHttpsCommandKey, *previous_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // What the stand-in browser recorded; waits for it to run, at most a minute.
    std::optional<std::string> RecordedUrl() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (fs::exists(output_)) {
                std::ifstream in(output_, std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    fs::path folder_;
    fs::path output_;
    std::optional<std::string> previous_;
};

TEST_F(OpenUrl, ReachesTheRegisteredBrowserUnchanged) {
    const std::string url = "https://example.com/tcas?a=1&b=it's;x y";
    OpenURL(url);  // returns at once; its worker starts the browser
    // After a timeout RecordedUrl gives nullopt, which never equals a string, so a browser that
    // did not start fails the test as well.
    EXPECT_EQ(RecordedUrl(), url);
}

}  // namespace
