#pragma once
// Line and word helpers for the kit's plain-text files.
#include <string>
#include <string_view>
#include <vector>

namespace XPMP2 {

// The line without surrounding blanks and '\r'; empty when it is a comment (first non-blank '#').
std::string_view StripLine(std::string_view line);
// Splits at runs of the given separator characters; no empty words.
std::vector<std::string> SplitWords(std::string_view text, std::string_view separators = " \t");
// Splits at every single separator character, keeping empty fields.
std::vector<std::string> SplitFields(std::string_view text, char separator);

}  // namespace XPMP2
