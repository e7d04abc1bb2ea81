#pragma once
// The kit answers with a text: empty for success, else what went wrong.
#include <string>

inline std::string KitText(const char* text)
{
    return text ? std::string(text) : std::string();
}
