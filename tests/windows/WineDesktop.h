#pragma once
// The Windows desktop of one test: a Wine prefix of its own, copied from the build's template
// prefix (which nothing runs in; wine-run.sh --copy), shown on a virtual X display of its own.
// A prefix's desktop belongs to the display of the first program that opened it, so neither
// is shared. When the object goes it ends the prefix's Wine processes and removes the prefix,
// then stops the display.
#include "XvfbDisplay.h"
#include "support/XpsimRun.h"

#include <filesystem>
#include <string>

namespace windows_test {

class WineDesktop {
public:
    // Throws std::runtime_error when the display does not start or the prefix cannot be made.
    explicit WineDesktop(const std::string& tag);
    ~WineDesktop();
    WineDesktop(const WineDesktop&) = delete;
    WineDesktop& operator=(const WineDesktop&) = delete;

    // Where the Windows programs of this test run.
    const selvara_test::WinePlace& place() const { return place_; }
    // The prefix's drive C: on Linux.
    std::filesystem::path driveC() const { return place_.prefix / "drive_c"; }

    const XvfbDisplay& display() const { return display_; }

private:
    XvfbDisplay display_;
    selvara_test::WinePlace place_;
};

}  // namespace windows_test
