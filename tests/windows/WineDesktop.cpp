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
    const auto copied =
        selvara_test::RunProgram(SELVARA_WINE_RUN, {"--copy", SELVARA_WINE_TEMPLATE, place_.prefix.string()});
    if (copied.exitCode != 0) {
        fs::remove_all(place_.prefix.parent_path(), error);
        throw std::runtime_error("cannot copy the Wine prefix " SELVARA_WINE_TEMPLATE ": " + copied.err);
    }
    place_.display = display_.name();
}

WineDesktop::~WineDesktop() {
    // The prefix's wineserver ends every program of the prefix with itself before the prefix
    // goes; the display outlives them.
    selvara_test::RunProgram(SELVARA_WINE_RUN, {"--remove", place_.prefix.string()}, std::chrono::seconds(120));
    std::error_code ignored;
    fs::remove_all(place_.prefix.parent_path(), ignored);
}

}  // namespace windows_test
