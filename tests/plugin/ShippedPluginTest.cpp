// The Selvara.xpl files the build installs, as a user copies them: stripped, with a link to the
// debug information the build tree keeps, through which a crash address in the shipped file
// still reads as a source line. And the Linux file asks no newer C and C++ runtime than the
// README names.
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ShippedCase {
    std::string name;
    fs::path installed;  // in the stand-in X-Plane folder
    fs::path keptDebug;  // the debug information in the build tree
    fs::path objdump;
    fs::path addr2line;
    bool pe = false;
};

void PrintTo(const ShippedCase& c, std::ostream* os) { *os << c.name; }

std::vector<ShippedCase> Cases()
{
    std::vector<ShippedCase> cases{{"Linux", SELVARA_INSTALLED_LINUX_XPL, SELVARA_LINUX_DEBUG_FILE, SELVARA_OBJDUMP,
                                    SELVARA_ADDR2LINE, false}};
#ifdef SELVARA_INSTALLED_WINDOWS_XPL
    cases.push_back({"Windows", SELVARA_INSTALLED_WINDOWS_XPL, SELVARA_WINDOWS_DEBUG_FILE, SELVARA_MINGW_OBJDUMP,
                     SELVARA_MINGW_ADDR2LINE, true});
#endif
    return cases;
}

std::string Tool(const fs::path& tool, const std::vector<std::string>& args)
{
    const auto result = selvara_test::RunProgram(tool, args, std::chrono::seconds(120));
    EXPECT_EQ(result.exitCode, 0) << tool << ": " << result.err;
    return result.out;
}

// objdump -h: "  2 .text   0012ab00  ..." — the second field of each numbered line.
std::vector<std::string> SectionNames(const ShippedCase& c, const fs::path& file)
{
    std::vector<std::string> names;
    for (const std::string& line : selvara_test::Lines(Tool(c.objdump, {"-h", file.string()}))) {
        std::istringstream fields(line);
        std::string index, name;
        if (fields >> index >> name && !index.empty() && index.find_first_not_of("0123456789") == std::string::npos)
            names.push_back(name);
    }
    return names;
}

bool IsDebugSection(const std::string& name) { return name.rfind(".debug", 0) == 0 || name.rfind(".zdebug", 0) == 0; }

// Where XPluginStart lies in the loaded image, as a crash report would name it: from the
// dynamic symbols of the ELF file, or from the PE file's image base and export table.
std::optional<std::string> EntryPointAddress(const ShippedCase& c, const fs::path& file)
{
    if (!c.pe) {
        const std::regex symbol(R"(^([0-9a-f]+) T XPluginStart$)");
        std::smatch m;
        for (const std::string& line : selvara_test::Lines(Tool(SELVARA_NM, {"-D", "--defined-only", file.string()})))
            if (std::regex_match(line, m, symbol)) return "0x" + m[1].str();
        return std::nullopt;
    }
    const std::string dump = Tool(c.objdump, {"-p", file.string()});
    std::smatch m;
    if (!std::regex_search(dump, m, std::regex(R"(ImageBase\s+([0-9a-fA-F]+))"))) return std::nullopt;
    const unsigned long long base = std::stoull(m[1].str(), nullptr, 16);
    // "[   3] +base[   4] 19c0 Export RVA" and, in the name table, "[   3] XPluginStart".
    std::map<std::string, unsigned long long> rvaByIndex;
    const std::regex rva(R"(\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-fA-F]+) Export RVA)");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), rva); it != std::sregex_iterator(); ++it)
        rvaByIndex[(*it)[1].str()] = std::stoull((*it)[2].str(), nullptr, 16);
    if (!std::regex_search(dump, m, std::regex(R"(\[\s*(\d+)\] XPluginStart\s)"))) return std::nullopt;
    const auto found = rvaByIndex.find(m[1].str());
    if (found == rvaByIndex.end()) return std::nullopt;
    std::ostringstream address;
    address << "0x" << std::hex << base + found->second;
    return address.str();
}

class ShippedPluginTest : public testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedPluginTest, CarriesNoDebugSectionsButALinkToTheKeptOnes)
{
    const ShippedCase& c = GetParam();
    ASSERT_TRUE(fs::is_regular_file(c.installed)) << c.installed;
    const std::vector<std::string> sections = SectionNames(c, c.installed);
    ASSERT_FALSE(sections.empty());
    for (const std::string& name : sections) EXPECT_FALSE(IsDebugSection(name)) << c.installed << " has " << name;
    EXPECT_NE(std::find(sections.begin(), sections.end(), ".gnu_debuglink"), sections.end());

    const std::vector<std::string> kept = SectionNames(c, c.keptDebug);
    EXPECT_NE(std::find(kept.begin(), kept.end(), ".debug_info"), kept.end()) << c.keptDebug;
    EXPECT_NE(std::find(kept.begin(), kept.end(), ".debug_line"), kept.end()) << c.keptDebug;
}

TEST_P(ShippedPluginTest, ACrashAddressReadsAsASourceLineWithTheKeptFileBesideIt)
{
    const ShippedCase& c = GetParam();
    const std::optional<std::string> address = EntryPointAddress(c, c.installed);
    ASSERT_TRUE(address.has_value()) << "no XPluginStart in " << c.installed;

    // Alone, the shipped file knows the function's name at most, never its line.
    const std::vector<std::string> alone = selvara_test::Lines(Tool(c.addr2line, {"-f", "-e", c.installed.string(), *address}));
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[1].rfind("??:", 0), 0u) << alone[1];

    // With the kept file beside it under the name of its link, the line is found, which also
    // holds the link's checksum to the kept file.
    const selvara_test::TempXPlaneRoot folder("shipped-" + c.name);
    const fs::path copy = folder.path() / "Selvara.xpl";
    fs::copy_file(c.installed, copy);
    fs::copy_file(c.keptDebug, folder.path() / "Selvara.xpl.debug");
    const std::vector<std::string> read = selvara_test::Lines(Tool(c.addr2line, {"-f", "-e", copy.string(), *address}));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], "XPluginStart");
    EXPECT_TRUE(std::regex_search(read[1], std::regex(R"(/plugin/PluginMain\.cpp:\d+)"))) << read[1];
}

INSTANTIATE_TEST_SUITE_P(Builds, ShippedPluginTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ShippedCase>& p) { return p.param.name; });

// Version tags such as GLIBC_2.35 of the symbols the Linux file takes from the runtime: the
// newest of each family.
std::map<std::string, std::vector<int>> NewestRuntimeVersions(const fs::path& file)
{
    std::map<std::string, std::vector<int>> newest;
    const std::regex tag(R"(\((GLIBC|GLIBCXX|CXXABI)_([0-9.]+)\))");
    const std::string table = Tool(SELVARA_OBJDUMP, {"-T", file.string()});
    for (auto it = std::sregex_iterator(table.begin(), table.end(), tag); it != std::sregex_iterator(); ++it) {
        std::vector<int> version;
        std::istringstream parts((*it)[2].str());
        for (std::string part; std::getline(parts, part, '.');) version.push_back(std::stoi(part));
        auto& slot = newest[(*it)[1].str()];
        if (version > slot) slot = version;
    }
    return newest;
}

// The README's promise: glibc 2.35 and GCC 12's C++ runtime (Ubuntu 22.04, Debian 12) suffice.
TEST(ShippedPluginRuntimeTest, LinuxFileNeedsNoNewerRuntimeThanGlibc235AndGcc12)
{
    const auto newest = NewestRuntimeVersions(SELVARA_INSTALLED_LINUX_XPL);
    ASSERT_TRUE(newest.count("GLIBC")) << "no versioned C library symbols read";
    const std::map<std::string, std::vector<int>> limits{
        {"GLIBC", {2, 35}}, {"GLIBCXX", {3, 4, 30}}, {"CXXABI", {1, 3, 13}}};
    for (const auto& [family, version] : newest) {
        const auto limit = limits.find(family);
        ASSERT_NE(limit, limits.end()) << family;
        std::string text;
        for (const int part : version) text += (text.empty() ? "" : ".") + std::to_string(part);
        EXPECT_LE(version, limit->second) << family << "_" << text << " is newer than the README says";
    }
}

}  // namespace
