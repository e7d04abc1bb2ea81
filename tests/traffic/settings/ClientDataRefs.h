#pragma once
// Reading and writing datarefs by name through X-Plane's calls, as the window or another
// plug-in does.
#include <string>
#include <variant>
#include <vector>

namespace client {

using Value = std::variant<int, float, std::vector<int>, std::vector<float>, std::string>;

// Reads the dataref as the same kind of value as `like`; fails the test when it is missing.
Value Read(const std::string& name, const Value& like);
void Write(const std::string& name, const Value& value);
std::string Describe(const Value& value);

inline int ReadInt(const std::string& name) { return std::get<int>(Read(name, 0)); }
inline float ReadFloat(const std::string& name) { return std::get<float>(Read(name, 0.0f)); }
inline std::string ReadText(const std::string& name) { return std::get<std::string>(Read(name, std::string())); }

}  // namespace client
