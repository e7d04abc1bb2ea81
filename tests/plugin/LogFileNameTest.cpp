/*
 * Checks by table how LogFileName turns a logger's name into a file name: one underscore for each
 * replaced byte, so "::" gives two, and ".log" is added even to an empty name.
 */
#include "log/LogFileName.h"

#include <gtest/gtest.h>

namespace {

TEST(LogFileNameTest, KeepsLettersDigitsPlusMinusUnderscoreAndReplacesTheRest)
{
    struct Case {
        const char* logger;
        const char* file;
    };
    const Case cases[] = {
        {"Selvara", "Selvara.log"},
        {"ImGui::XP", "ImGui__XP.log"},
        {"my plugin", "my_plugin.log"},
        {"a+b-c_d09", "a+b-c_d09.log"},
        {"../etc/passwd", "___etc_passwd.log"},
        {"tab\there", "tab_here.log"},
        {"\xc3\xa9t\xc3\xa9", "__t__.log"},  // each byte of a UTF-8 letter outside ASCII
        {"", ".log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogFileName(c.logger), c.file) << c.logger;
}

}  // namespace
