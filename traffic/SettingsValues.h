#pragma once
// Text form of the settings file's values. Reading is lenient in the way of the C library's
// number parsers (leading blanks, the longest numeric prefix, no number reads as 0) but never
// depends on the process's locale: other plug-ins in the same simulator may change it.
#include <string>
#include <string_view>

// Blanks, an optional sign and decimal digits up to the first other character; saturates at
// the int range, and no digits give 0.
int ReadIntValue(std::string_view text);
// Blanks, then the longest prefix that forms a floating-point number (decimal, hexadecimal
// with "0x", infinity or NaN spelled out), converted in double precision, then to float.
float ReadFloatValue(std::string_view text);

std::string FormatIntValue(int value);
// "%g" with six significant digits and '.' as decimal point.
std::string FormatFloatValue(float value);
