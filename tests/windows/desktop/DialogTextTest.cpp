// The text the Windows dialogs take and give: separators converted both ways, and the file
// dialog's filter list.
#include "WindowsDialogText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(DialogText, StartFolderGoesToTheDialogWithBackslashes) {
    EXPECT_EQ(WindowsDesktop::ToBackslashes("C:/X-Plane 12/Custom Data/CSL"), "C:\\X-Plane 12\\Custom Data\\CSL");
    // The backslash already there has to survive while the slash after "mixed" is turned.
    EXPECT_EQ(WindowsDesktop::ToBackslashes("Z:\\mixed/forms"), "Z:\\mixed\\forms");
    EXPECT_EQ(WindowsDesktop::ToBackslashes(""), "");
}

TEST(DialogText, PickedPathComesBackWithForwardSlashes) {
    EXPECT_EQ(WindowsDesktop::ToForwardSlashes("C:\\X-Plane 12\\Custom Data\\CSL\\"), "C:/X-Plane 12/Custom Data/CSL/");
    // Both leading backslashes are converted one by one, so a network path keeps its double start.
    EXPECT_EQ(WindowsDesktop::ToForwardSlashes("\\\\server\\share"), "//server/share");
}

TEST(DialogText, ConversionsUndoEachOther) {
    const std::string path = "D:\\Models\\it's a folder; with blanks";
    EXPECT_EQ(WindowsDesktop::ToBackslashes(WindowsDesktop::ToForwardSlashes(path)), path);
}

TEST(DialogText, FilterForAnExtensionOffersItFirstThenAllFiles) {
    // The s suffix takes the length from the literal, so the embedded NULs are compared too; a
    // plain C string would end at the first. Label and pattern each end in a NUL, and one more NUL
    // closes the list.
    EXPECT_EQ(WindowsDesktop::FileDialogFilter("txt"), "*.txt files\0*.txt\0All files\0*.*\0\0"s);
}

TEST(DialogText, FilterWithoutAnExtensionOffersAllFilesOnly) {
    EXPECT_EQ(WindowsDesktop::FileDialogFilter(""), "All files\0*.*\0\0"s);
}

}  // namespace
