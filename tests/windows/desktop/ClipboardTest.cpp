// CopyToClipboard puts CF_TEXT on the Windows clipboard: what it copies reads back as it was.
#include "desktop/DesktopHelpers.h"

#include "imgui.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

std::optional<std::string> ClipboardText() {
    if (OpenClipboard(nullptr) == FALSE) return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            text = bytes;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

TEST(Clipboard, CopiedTextReadsBack) {
    const std::string text = "Selvara clipboard check: 47.4647 N, 8.7000 E; \"quoted\" & 'single'";
    ASSERT_EQ(CopyToClipboard(text), 0);
    EXPECT_EQ(ClipboardText(), text);
}

TEST(Clipboard, LaterCopyReplacesEarlierOne) {
    ASSERT_EQ(CopyToClipboard("first"), 0);
    ASSERT_EQ(CopyToClipboard("second, longer than the first"), 0);
    EXPECT_EQ(ClipboardText(), "second, longer than the first");
}

// ImGui's text fields copy and paste through ImGui's own Windows clipboard functions, which
// share the clipboard with CopyToClipboard.
TEST(Clipboard, ImGuiTextFieldsUseTheSameClipboard) {
    ImGuiContext* context = ImGui::CreateContext();
    ASSERT_EQ(CopyToClipboard("from the helper"), 0);
    EXPECT_STREQ(ImGui::GetClipboardText(), "from the helper");
    ImGui::SetClipboardText("from a text field");
    EXPECT_EQ(ClipboardText(), "from a text field");
    ImGui::DestroyContext(context);
}

TEST(Clipboard, EmptyTextLeavesAnEmptyString) {
    ASSERT_EQ(CopyToClipboard("not empty"), 0);
    ASSERT_EQ(CopyToClipboard(""), 0);
    EXPECT_EQ(ClipboardText(), "");
}

}  // namespace
