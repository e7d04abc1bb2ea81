// The built Selvara.xpl as X-Plane sees it: five exported entry points, X-Plane's functions
// left for the simulator to provide, and nothing needed at run time beyond the C and C++
// runtime.
#include "support/XpsimRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One named row of the library's dynamic symbol table. A symbol that is not defined has to come
// from another module at load time.
struct DynamicSymbol {
    std::string bind;
    bool defined = false;
    std::string name;  // with its version, e.g. memcpy@GLIBC_2.14
};

// Runs readelf on the built plug-in, whose path goes last, after the options. A failed run is
// recorded as a test failure, but the output is still returned and the caller goes on with it.
std::string Readelf(const std::vector<std::string>& args)
{
    std::vector<std::string> all = args;
    all.push_back(SELVARA_PLUGIN_XPL);
    const auto result = selvara_test::RunProgram(SELVARA_READELF, all, std::chrono::seconds(60));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

std::vector<DynamicSymbol> DynamicSymbols()
{
    std::vector<DynamicSymbol> symbols;
    std::istringstream lines(Readelf({"--dyn-syms", "--wide"}));
    std::string line;
    while (std::getline(lines, line)) {
        // "   7: 0000000000000000     0 NOTYPE  GLOBAL DEFAULT  UND XPLMCreateFlightLoop"
        std::istringstream fields(line);
        std::string num, value, size, type, bind, visibility, index, name;
        // Keeps the table's rows only: seven fields, the first a number with a colon, such as
        // "7:". The heading's "Num:" ends in a colon too but does not start with a digit. The size
        // is tested before front and back, which need a non-empty string.
        if (!(fields >> num >> value >> size >> type >> bind >> visibility >> index) || num.size() < 2 ||
            num.back() != ':' || !std::isdigit(static_cast<unsigned char>(num.front())))
            continue;
        // Read apart from the other fields because a row may have no name; such a row is skipped,
        // not taken for a malformed one.
        fields >> name;
        if (name.empty())
            continue;
        symbols.push_back({bind, index != "UND", name});
    }
    return symbols;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

TEST(PluginBinaryTest, ExportsOnlyTheFiveEntryPoints)
{
    std::set<std::string> exported;
    for (const auto& symbol : DynamicSymbols())
        if (symbol.defined && symbol.bind != "LOCAL")
            exported.insert(symbol.name);
    // Comparing whole sets fails on a missing entry point as well as on an extra export. Weak
    // definitions count as exports too.
    EXPECT_EQ(exported, (std::set<std::string>{"XPluginStart", "XPluginStop", "XPluginEnable", "XPluginDisable",
                                               "XPluginReceiveMessage"}));
}

TEST(PluginBinaryTest, LeavesOnlyXPlanesFunctionsAndTheRuntimeUndefined)
{
    int xplmFunctions = 0;
    for (const auto& symbol : DynamicSymbols()) {
        if (symbol.defined)
            continue;
        if (StartsWith(symbol.name, "XPLM")) {
            ++xplmFunctions;
            continue;
        }
        // The runtime's symbols carry its version; weak hooks the loader may leave unset.
        const bool runtime = symbol.name.find("@GLIBC_") != std::string::npos ||
                             symbol.name.find("@GLIBCXX_") != std::string::npos ||
                             symbol.name.find("@CXXABI_") != std::string::npos ||
                             symbol.name.find("@GCC_") != std::string::npos;
        EXPECT_TRUE(runtime || symbol.bind == "WEAK") << symbol.name;
    }
    // Without this, an empty symbol table would pass, as the loop would have nothing to check.
    EXPECT_GT(xplmFunctions, 0);
}

TEST(PluginBinaryTest, NeedsNothingButTheCAndCppRuntime)
{
    // The libraries that are allowed, not required: the plug-in may need fewer.
    const std::set<std::string> runtime{"libc.so.6",      "libm.so.6",          "libstdc++.so.6",
                                        "libgcc_s.so.1",  "ld-linux-x86-64.so.2", "libdl.so.2",
                                        "libpthread.so.0"};
    std::istringstream lines(Readelf({"--dynamic", "--wide"}));
    std::string line;
    int needed = 0;
    while (std::getline(lines, line)) {
        if (line.find("(NEEDED)") == std::string::npos)
            continue;
        ++needed;
        const auto open = line.find('[');
        const auto close = line.find(']', open);
        // If '[' is missing, the search for ']' starts at npos and fails as well, so this one
        // check covers both brackets.
        ASSERT_NE(close, std::string::npos) << line;
        // For "[libc.so.6]" with '[' at 0 and ']' at 10, this takes 9 characters from index 1.
        const std::string library = line.substr(open + 1, close - open - 1);
        EXPECT_TRUE(runtime.count(library)) << library;
    }
    // Guards against output in which no dependency was recognised, which would pass the loop
    // unchecked.
    EXPECT_GT(needed, 0);
}

}  // namespace
