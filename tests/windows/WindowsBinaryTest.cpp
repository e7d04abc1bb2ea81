// The Windows Selvara.xpl as X-Plane on Windows sees it, read with objdump -p: the five entry
// points exported, nothing imported but Windows' own DLLs and XPLM_64.dll, and from that DLL
// only functions of our API declarations, all of which the stand-in XPLM_64.dll exports.
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

struct PeTables {
    std::set<std::string> exports;
    std::map<std::string, std::set<std::string>> imports;  // DLL name in lower case -> functions
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// objdump -p: "DLL Name: X" opens a DLL's import list ("<vma> <hint> <name>" lines up to a
// blank line); "[Ordinal/Name Pointer] Table" opens the exported names ("[   n] name").
PeTables ReadPeTables(const std::string& file) {
    const auto result = selvara_test::RunProgram(SELVARA_OBJDUMP, {"-p", file}, std::chrono::seconds(60));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    PeTables tables;
    enum class In { Nothing, Imports, Exports } in = In::Nothing;
    std::string dll;
    for (const std::string& raw : selvara_test::Lines(result.out)) {
        const std::string line = Trimmed(raw);
        if (line.rfind("DLL Name: ", 0) == 0) {
            dll = Lower(line.substr(10));
            tables.imports[dll];
            in = In::Imports;
            continue;
        }
        if (line == "[Ordinal/Name Pointer] Table") {
            in = In::Exports;
            continue;
        }
        if (line.empty()) {
            in = In::Nothing;
            continue;
        }
        std::istringstream fields(line);
        if (in == In::Imports) {
            std::string vma, hint, name;
            if (fields >> vma >> hint >> name && vma != "vma:") tables.imports[dll].insert(name);
        } else if (in == In::Exports) {
            const auto close = line.find(']');
            if (line.front() == '[' && close != std::string::npos) tables.exports.insert(Trimmed(line.substr(close + 1)));
        }
    }
    return tables;
}

// The functions of our API declarations: the export list the import library was made from.
std::set<std::string> DeclaredXplmFunctions() {
    std::set<std::string> names;
    bool inExports = false;
    for (const std::string& raw : selvara_test::Lines(selvara_test::ReadFile(SELVARA_WINDOWS_XPLM_DEF))) {
        const std::string line = Trimmed(raw);
        if (line == "EXPORTS") {
            inExports = true;
        } else if (inExports && !line.empty()) {
            names.insert(line);
        }
    }
    return names;
}

TEST(WindowsBinary, PluginExportsOnlyTheFiveEntryPoints) {
    EXPECT_EQ(ReadPeTables(SELVARA_WINDOWS_PLUGIN_XPL).exports,
              (std::set<std::string>{"XPluginDisable", "XPluginEnable", "XPluginReceiveMessage", "XPluginStart",
                                     "XPluginStop"}));
}

TEST(WindowsBinary, PluginImportsOnlyWindowsDllsAndXplm) {
    // Windows' own DLLs; the C++ runtime (libstdc++, libgcc, winpthread) must be linked in.
    const std::set<std::string> allowed = {"kernel32.dll", "msvcrt.dll", "user32.dll", "shell32.dll",
                                           "ole32.dll",    "comdlg32.dll", "advapi32.dll", "gdi32.dll",
                                           "opengl32.dll", "xplm_64.dll"};
    const PeTables tables = ReadPeTables(SELVARA_WINDOWS_PLUGIN_XPL);
    ASSERT_TRUE(tables.imports.count("xplm_64.dll")) << "X-Plane's functions come from XPLM_64.dll";
    for (const auto& [dll, functions] : tables.imports) EXPECT_TRUE(allowed.count(dll)) << dll << " is imported";
}

TEST(WindowsBinary, PluginImportsOnlyDeclaredXplmFunctions) {
    const std::set<std::string> declared = DeclaredXplmFunctions();
    ASSERT_FALSE(declared.empty());
    const std::set<std::string> used = ReadPeTables(SELVARA_WINDOWS_PLUGIN_XPL).imports["xplm_64.dll"];
    EXPECT_TRUE(used.count("XPLMFindDataRef"));
    for (const std::string& name : used) EXPECT_TRUE(declared.count(name)) << name;
}

TEST(WindowsBinary, StandInXplmExportsEveryDeclaredFunctionAndTheHostEntry) {
    std::set<std::string> expected = DeclaredXplmFunctions();
    ASSERT_FALSE(expected.empty());
    expected.insert("XpsimMain");
    EXPECT_EQ(ReadPeTables(SELVARA_WINDOWS_XPLM_DLL).exports, expected);
}

}  // namespace
