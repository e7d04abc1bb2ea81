// The native folder and file dialogs, shown for real: the Linux side's dialog test runs this
// case under Xvfb, names the dialog, its start folder and the path it expects in the
// environment, and confirms or cancels the dialog with keys. Run alone, the case is skipped.
#include "desktop/DesktopPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char* Setting(const char* name) { return std::getenv(name); }

TEST(NativeDialog, GivesBackWhatTheUserChose) {
    const char* kind = Setting("SELVARA_PICK_KIND");
    const char* start = Setting("SELVARA_PICK_START");
    const char* expected = Setting("SELVARA_PICK_EXPECTED");
    if (kind == nullptr || start == nullptr || expected == nullptr)
        GTEST_SKIP() << "shown only by the dialog test, which presses the keys";
    const char* extension = Setting("SELVARA_PICK_EXTENSION");
    const bool folder = std::string(kind) == "folder";
    EXPECT_EQ(DesktopPlatform::RunPickerDialog(folder, start, extension ? extension : ""), expected);
}

}  // namespace
