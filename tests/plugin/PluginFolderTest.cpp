/*
 * Checks by table that PluginFolderOf cuts a library's path just after its second-to-last
 * separator, which stays at the end of the result. A path with fewer than two separators gives an
 * empty string, and so does an empty separator.
 */
#include "PluginPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginFolderTest, IsTheParentOfThePlatformFolderWithItsSeparator)
{
    struct Case {
        const char* library;
        const char* separator;
        const char* folder;
    };
    const Case cases[] = {
        {"/x/Resources/plugins/Selvara/lin_x64/Selvara.xpl", "/", "/x/Resources/plugins/Selvara/"},
        {"C:\\X-Plane 12\\Resources\\plugins\\Selvara\\win_x64\\Selvara.xpl", "\\",
         "C:\\X-Plane 12\\Resources\\plugins\\Selvara\\"},
        {"/lin_x64/Selvara.xpl", "/", "/"},
        {"Selvara/lin_x64/Selvara.xpl", "/", "Selvara/"},
        // Too short to hold a plug-in folder.
        {"lin_x64/Selvara.xpl", "/", ""},
        {"Selvara.xpl", "/", ""},
        {"", "/", ""},
        {"/x/Selvara/lin_x64/Selvara.xpl", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginFolderOf(c.library, c.separator), c.folder) << c.library;
}

}  // namespace
