// The native folder and file dialogs, shown for real: the Linux side's dialog test runs this
// case under Xvfb, names the dialog, its start folder and the path it expects in the
// environment, and confirms or cancels the dialog with keys. Run alone, the case is skipped.
#include "desktop/DesktopHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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
    if (folder)
        PickFolder(start);
    else
        PickFile(start, extension ? extension : "");
    // The dialog runs on the picker's worker; the main thread polls as the General page does.
    const auto busy = folder ? IsFolderPickerBusy : IsFilePickerBusy;
    while (busy()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string picked = "nothing picked";
    const bool taken = folder ? TakeFolderPick(picked) : TakeFilePick(picked);
    if (*expected == '\0') {
        EXPECT_FALSE(taken) << picked;
    } else {
        EXPECT_TRUE(taken);
        EXPECT_EQ(picked, expected);
    }
    EXPECT_FALSE(folder ? TakeFolderPick(picked) : TakeFilePick(picked)) << "a pick is taken once";
}

}  // namespace
