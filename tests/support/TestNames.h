#pragma once
// Names and printed values for parameterised cases: GoogleTest takes only letters, digits and
// underscores in a name, and prints a struct it does not know as raw bytes.
#include <string>
#include <string_view>

namespace selvara_test {

// The shortest decimal that reads back as the same number: "0.1" for 0.1f, "-1e-20", "inf".
std::string NumberText(double value);
std::string NumberText(float value);

// A number as a name: "Minus2_5" for -2.5, "1eMinus5" for 1e-05, "Infinity", "NaN".
std::string NumberName(double value);
std::string NumberName(float value);
std::string NumberName(int value);

// Raw input as a name where every character counts: letters and digits stay, each other
// character becomes a word ("Space", "Tab", "Minus", "Dot", "Slash", ...) set off by
// underscores, so " 7", "7" and "- 7" keep different names. "Empty" for no text.
std::string TextName(std::string_view text);

// A phrase as a name: letters and digits stay, each run of anything else becomes one
// underscore, none at either end.
std::string PhraseName(std::string_view phrase);

}  // namespace selvara_test
