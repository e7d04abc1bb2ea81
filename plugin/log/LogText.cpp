/*
 * Lets 200 bytes through whole; 201 are cut and gain "... (201 bytes)".
 */
#include "LogText.h"

std::string ClipForLog(std::string_view text)
{
    if (text.size() <= kMaxLoggedValueChars)
        return std::string(text);
    return std::string(text.substr(0, kMaxLoggedValueChars)) + "... (" + std::to_string(text.size()) +
           " bytes)";
}
