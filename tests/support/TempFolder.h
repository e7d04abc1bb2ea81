#pragma once
// A new, empty folder of one test under the system's temp folder, removed again when the object
// goes: its name is made unique by mkdtemp, so that tests, and whole suites run side by side,
// never share one.
#include <filesystem>
#include <string_view>

namespace selvara_test {

class TempFolder {
public:
    // Named "selvara-<tag>-XXXXXX". Throws std::runtime_error when it cannot be made.
    explicit TempFolder(std::string_view tag);
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Keep the folder after the test, e.g. to look at a failure; SELVARA_KEEP_TEST_ROOTS in the
    // environment keeps every one.
    void keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace selvara_test
