#include "WineDesktop.h"

#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace windows_test {

namespace fs = std::filesystem;

WineDesktop::WineDesktop(const std::string& tag) {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) throw std::runtime_error("no temporary folder: " + error.message());
    // A folder that no other test or run can have: created, never reused.
    for (int attempt = 0;; ++attempt) {
        const fs::path candidate =
            base / ("selvara-wine-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        if (fs::create_directory(candidate, error)) {
            place_.prefix = candidate / "prefix";
            break;
        }
        if (error || attempt > 1000) throw std::runtime_error("cannot make a folder for the Wine prefix");
    }
    fs::copy(SELVARA_WINE_TEMPLATE, place_.prefix, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
             error);
    if (error) {
        fs::remove_all(place_.prefix.parent_path(), error);
        throw std::runtime_error("cannot copy the Wine prefix " SELVARA_WINE_TEMPLATE ": " + error.message());
    }
    place_.display = display_.name();
}

WineDesktop::~WineDesktop() {
    // The prefix's wineserver, and with it every program of the prefix, ends a little after
    // the last program of the test; the display must outlive them.
    selvara_test::RunProgram(SELVARA_WINE_RUN, {"--wait", place_.prefix.string()}, std::chrono::seconds(120));
    std::error_code ignored;
    fs::remove_all(place_.prefix.parent_path(), ignored);
}

}  // namespace windows_test
