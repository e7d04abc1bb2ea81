/*
 * Builds a log file name by replacing each character outside the kept set with an underscore, so
 * "My Plugin/2" becomes "My_Plugin_2.log".
 */
#include "LogFileName.h"

namespace {

bool IsKeptInFileName(char c)
{
    // Plain ASCII ranges keep the result independent of the locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '_';
}

}  // namespace

std::string LogFileName(std::string_view loggerName)
{
    std::string fileName;
    fileName.reserve(loggerName.size() + 4);
    for (char c : loggerName)
        fileName.push_back(IsKeptInFileName(c) ? c : '_');
    fileName += ".log";
    return fileName;
}
