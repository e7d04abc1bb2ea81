// ImGui's cursors as Windows system cursors: the resize and text shapes map to their own
// cursors; wait, progress, none and unknown values show the arrow.
#include "WindowsCursor.h"
#include "desktop/SystemCursor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct CursorCase {
    // Also becomes the suffix of the test's name, so it must be non-empty, unique in the suite and
    // made of letters, digits or underscores.
    const char* name;
    ImGuiMouseCursor imgui;
    // An integer resource id cast to a pointer, as the IDC_ constants are: compare it, but never
    // read or print it as text.
    LPCSTR windows;
};

// gtest finds this by argument-dependent lookup for its messages; without it a failing case would
// be shown as raw bytes.
void PrintTo(const CursorCase& c, std::ostream* out) { *out << "ImGui cursor " << c.name << " (" << c.imgui << ")"; }

class CursorTable : public testing::TestWithParam<CursorCase> {};

TEST_P(CursorTable, MapsImGuiCursorToSystemCursor) {
    EXPECT_EQ(WindowsDesktop::SystemCursorFor(GetParam().imgui), GetParam().windows);
}

TEST_P(CursorTable, SystemCursorLoads) {
    // The null module handle selects the predefined system cursors.
    EXPECT_NE(LoadCursorA(nullptr, WindowsDesktop::SystemCursorFor(GetParam().imgui)), nullptr);
}

// What the ImGui layer's cursor callback calls while ImGui wants the mouse.
TEST_P(CursorTable, ShownAsTheThreadsCursor) {
    ShowSystemCursor(GetParam().imgui);
    // For a predefined cursor LoadCursorA returns the same shared handle each time, so comparing
    // handles is enough and nothing has to be destroyed.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, GetParam().windows));
}

// None is negative and COUNT + 5 lies past the last cursor, so the mapping is tried below and
// above its range. The lambda names the cases, giving for example
// AllCursors/CursorTable.SystemCursorLoads/Hand.
INSTANTIATE_TEST_SUITE_P(AllCursors, CursorTable,
                         testing::Values(CursorCase{"TextInput", ImGuiMouseCursor_TextInput, IDC_IBEAM},
                                         CursorCase{"ResizeAll", ImGuiMouseCursor_ResizeAll, IDC_SIZEALL},
                                         CursorCase{"ResizeNS", ImGuiMouseCursor_ResizeNS, IDC_SIZENS},
                                         CursorCase{"ResizeEW", ImGuiMouseCursor_ResizeEW, IDC_SIZEWE},
                                         CursorCase{"ResizeNESW", ImGuiMouseCursor_ResizeNESW, IDC_SIZENESW},
                                         CursorCase{"ResizeNWSE", ImGuiMouseCursor_ResizeNWSE, IDC_SIZENWSE},
                                         CursorCase{"Hand", ImGuiMouseCursor_Hand, IDC_HAND},
                                         CursorCase{"NotAllowed", ImGuiMouseCursor_NotAllowed, IDC_NO},
                                         CursorCase{"Arrow", ImGuiMouseCursor_Arrow, IDC_ARROW},
                                         CursorCase{"Wait", ImGuiMouseCursor_Wait, IDC_ARROW},
                                         CursorCase{"Progress", ImGuiMouseCursor_Progress, IDC_ARROW},
                                         CursorCase{"None", ImGuiMouseCursor_None, IDC_ARROW},
                                         CursorCase{"OutOfRange", ImGuiMouseCursor_COUNT + 5, IDC_ARROW}),
                         [](const testing::TestParamInfo<CursorCase>& test) { return std::string(test.param.name); });

}  // namespace
