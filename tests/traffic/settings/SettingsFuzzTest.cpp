// Thousands of generated and mutated settings files: the reader must never crash or hang,
// and every value it yields is the default or what some key line of that name in the file says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "SettingsFile.h"
#include "SettingsTestSupport.h"
#include "SettingsValues.h"

namespace {

using Value = std::variant<int, float, std::string>;

// Pairs a key as spelled in the file with a function that reads the matching struct member. The
// record is passed as void so that one table type serves three structs; nothing checks the
// pointer, so a table may only be used with records of its own struct.
struct FieldView {
    const char* key;
    Value (*get)(const void* record);
};

// The member pointer is a template argument, which turns each member into a plain function that
// fits FieldView::get. The member's type picks the alternative of Value: a float member such as
// speedKt comes back as a float, and WithinFile later parses the file's text to match.
template <auto Member, typename Record>
Value Get(const void* record)
{
    return static_cast<const Record*>(record)->*Member;
}

// These tables decide what ExpectWithinFile looks at: a setting without a row goes unchecked, and
// a misspelled key would find no lines and so accept the default alone.
const FieldView kGeneralFields[] = {
    {"num_targets", Get<&GeneralSettings::numTargets, GeneralSettings>},
    {"ra_rate_fpm", Get<&GeneralSettings::raRateFpm, GeneralSettings>},
    {"auto_regenerate", Get<&GeneralSettings::autoRegenerate, GeneralSettings>},
    {"window_visible", Get<&GeneralSettings::windowVisible, GeneralSettings>},
    {"csl_custom_path", Get<&GeneralSettings::cslCustomPath, GeneralSettings>},
};

// altitude_offset_ft, icao_type and airline also stand in the fighter table. KeyLineValues ignores
// sections, so a line under [fighter] can account for a slot's value too.
const FieldView kSlotFields[] = {
    {"distance_nm", Get<&SlotSettings::distanceNm, SlotSettings>},
    {"bearing_deg", Get<&SlotSettings::bearingDeg, SlotSettings>},
    {"altitude_offset_ft", Get<&SlotSettings::altitudeOffsetFt, SlotSettings>},
    {"speed_kt", Get<&SlotSettings::speedKt, SlotSettings>},
    {"ra_reaction_enabled", Get<&SlotSettings::raReactionEnabled, SlotSettings>},
    {"ta_to_ra_extend_sec", Get<&SlotSettings::taToRaExtendSec, SlotSettings>},
    {"ta_only", Get<&SlotSettings::taOnly, SlotSettings>},
    {"lateral_offset_dir_deg", Get<&SlotSettings::lateralOffsetDirDeg, SlotSettings>},
    {"lateral_offset_ft", Get<&SlotSettings::lateralOffsetFt, SlotSettings>},
    {"collision_detection_enabled", Get<&SlotSettings::collisionDetectionEnabled, SlotSettings>},
    {"icao_type", Get<&SlotSettings::icaoType, SlotSettings>},
    {"airline", Get<&SlotSettings::airline, SlotSettings>},
};

const FieldView kFighterFields[] = {
    {"position_dir_deg", Get<&FighterConfig::positionDirDeg, FighterConfig>},
    {"position_distance_ft", Get<&FighterConfig::positionDistanceFt, FighterConfig>},
    {"altitude_offset_ft", Get<&FighterConfig::altitudeOffsetFt, FighterConfig>},
    {"icao_type", Get<&FighterConfig::icaoType, FighterConfig>},
    {"airline", Get<&FighterConfig::airline, FighterConfig>},
};

// Independent of the reader under test: the C library's parsers (the test runs in the C locale).
int LibcInt(const std::string& text)
{
    errno = 0;
    // strtol skips leading blanks, stops at the first character that does not fit and gives 0 when
    // there are no digits: "12abc" is 12 and "--1" is 0. It saturates at the limits of long, and
    // the clamp then narrows to int, so twenty nines become INT_MAX.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

float LibcFloat(const std::string& text)
{
    // Accepts what strtod does, including "0x1p3" as 8, "nan" and "-inf"; "1e999" overflows to
    // infinity, and text with no number gives 0.
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

bool SameValue(const Value& a, const Value& b)
{
    // Values of different types are unequal; this also guarantees that the std::get below finds a
    // float.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        // NaN compares unequal to itself, so two NaNs are matched explicitly. Zero and minus zero
        // count as the same.
        return (std::isnan(*fa) && std::isnan(fb)) || *fa == fb;
    }
    return a == b;
}

// Every key line's value texts by key, over the whole file, whatever section it stands in.
std::map<std::string, std::vector<std::string>> KeyLineValues(const std::string& text)
{
    std::map<std::string, std::vector<std::string>> values;
    std::size_t start = 0;
    // The bound includes text.size() so that a last line without a line feed, or an empty text,
    // passes through the same code; the step to end + 1 then ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        const std::size_t equals = line.find('=');
        // Only the first equals sign separates, so "airline=a=b" files "a=b" under airline.
        // Repeated keys keep all their texts.
        if (equals != std::string::npos) values[line.substr(0, equals)].push_back(line.substr(equals + 1));
        start = end + 1;
    }
    return values;
}

// The value is the default, or one that a line "key=value" of the file gives, parsed as its type.
testing::AssertionResult WithinFile(const FieldView& field, const void* result, const void* defaults,
                                    const std::map<std::string, std::vector<std::string>>& lines,
                                    const std::string& where)
{
    const Value got = field.get(result);
    // Covers keys the file lacks as well as values the reader refuses, both of which leave the
    // default in place.
    if (SameValue(got, field.get(defaults))) return testing::AssertionSuccess();
    const auto found = lines.find(field.key);
    if (found != lines.end()) {
        // Any line of that name will do, not just the last: which section or repetition wins is
        // deliberately outside this check.
        for (const std::string& text : found->second) {
            Value said;
            // The type of the value read decides how the text is parsed, so the comparison is
            // between like alternatives.
            if (std::holds_alternative<int>(got)) said = LibcInt(text);
            else if (std::holds_alternative<float>(got)) said = LibcFloat(text);
            else said = text;
            if (SameValue(got, said)) return testing::AssertionSuccess();
        }
    }
    return testing::AssertionFailure() << where << "/" << field.key << " holds a value no line of the file gives";
}

// Source of random input. All draws come from one engine, so the inputs of a run follow from the
// seed and the sequence of calls; an added or removed draw changes everything generated after it.
class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng(seed) {}

    // Both ends are included and lo must not exceed hi, so picking from an array of eight entries
    // takes pick(0, 7). Lengthening one of the arrays below means raising the bound at its use.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    // Mixes small numbers around the valid slot counts, the whole int range and the two extremes,
    // since a uniform draw alone would almost never hit the limits.
    int anyInt()
    {
        switch (pick(0, 3)) {
        case 0: return pick(-2, 10);
        case 1: return pick(INT_MIN, INT_MAX);
        case 2: return chance(0.5) ? INT_MIN : INT_MAX;
        default: return pick(-100000, 100000);
        }
    }

    float anyFloat()
    {
        switch (pick(0, 5)) {
        case 0: return static_cast<float>(pick(-1000, 1000));
        case 1: return std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng);
        // Spreads values over the float exponents, down to subnormals. The factor lies between -1
        // and 1, so even the top exponent stays finite: 0.5 with 127 gives 2 to the power 126.
        case 2: return std::ldexp(std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng), pick(-149, 127));
        case 3: return chance(0.5) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        case 4: return std::numeric_limits<float>::quiet_NaN();
        default: return 0.0f;
        }
    }

    // Any byte may occur, including NUL, line breaks and equals signs; maxLength must not be
    // negative.
    std::string anyBytes(int maxLength)
    {
        std::string s(static_cast<std::size_t>(pick(0, maxLength)), '\0');
        for (char& c : s) c = static_cast<char>(pick(0, 255));
        return s;
    }

    std::string anyString()
    {
        // Besides ordinary names these hold an empty string and texts that look like syntax, which
        // must still come back as plain values.
        static const char* const kTypical[] = {"A320", "B738", "F16", "", "BAW", "/x-plane/CSL", "a=b", "[fighter]"};
        if (chance(0.6)) return kTypical[pick(0, 7)];
        return anyBytes(40);
    }

    StoredSettings anySettings()
    {
        StoredSettings s;
        // Mostly a count from -1 to 9, just past either end of the eight slots, and sometimes any
        // int. Braced initialisers are evaluated left to right, so the order of these draws is
        // fixed.
        s.general = {chance(0.7) ? pick(-1, 9) : anyInt(), anyFloat(), anyInt(), anyInt(), anyString()};
        for (auto& slot : s.slots) {
            slot = {anyFloat(), anyFloat(), anyFloat(), anyFloat(), anyInt(), anyFloat(),
                    anyInt(),   anyFloat(), anyFloat(), anyInt(), anyString(), anyString()};
        }
        s.fighter = {anyFloat(), anyFloat(), anyFloat(), anyString(), anyString()};
        return s;
    }

    std::string anyValueText()
    {
        // Awkward number texts: blanks and signs in front, overflow and underflow, hexadecimal,
        // non-finite words, trailing junk, a prefix without digits and a stray carriage return.
        static const char* const kTexts[] = {"", " 3", "-0", "1e999", "-1e-999", "0x1p3", "nan", "-inf", "12abc",
                                             "  +7.5e1x", "--1", "0x", ".", "99999999999999999999", "1.5\r"};
        return chance(0.7) ? std::string(kTexts[pick(0, 14)]) : anyBytes(12);
    }

    std::string anyLine()
    {
        static const char* const kKeys[] = {"num_targets", "ra_rate_fpm", "csl_custom_path", "distance_nm",
                                            "airline", "icao_type", "position_dir_deg", "ta_only", "speed_kt"};
        // Near misses of real headers: a slot without a number, the first number past the last
        // slot, a negative one, inner blanks and unpaired brackets.
        static const char* const kHeaders[] = {"[general]", "[fighter]", "[target]", "[target7]", "[target8]",
                                               "[target-1]", "[ general ]", "[]", "[", "]", "[general] ;x"};
        switch (pick(0, 4)) {
        case 0: return std::string(kKeys[pick(0, 8)]) + "=" + anyValueText();
        case 1: return kHeaders[pick(0, 10)];
        case 2: return "[target" + std::to_string(anyInt()) + "]";
        case 3: return (chance(0.5) ? "#" : ";") + anyBytes(20);
        default: return anyBytes(30);
        }
    }

    // Line-level and byte-level damage of the kind hand editing and broken disks do.
    std::string mutate(std::string text)
    {
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            // find returns npos, the largest size_t, when no line feed is left, and min turns that
            // into the end of the text. "a\nb\n" splits into a and b without an empty third line.
            const std::size_t end = std::min(text.find('\n', start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        const int edits = pick(1, 8);
        for (int i = 0; i < edits; ++i) {
            // With no lines left the index is 0, which is valid only for the insertion in case 2;
            // the other cases test for an empty list first.
            const int at = lines.empty() ? 0 : pick(0, static_cast<int>(lines.size()) - 1);
            switch (pick(0, 6)) {
            case 0: if (!lines.empty()) lines.erase(lines.begin() + at); break;
            // Inserting a vector's own element is allowed: the library keeps the value intact even
            // when the storage moves.
            case 1: if (!lines.empty()) lines.insert(lines.begin() + at, lines[static_cast<std::size_t>(at)]); break;
            case 2: lines.insert(lines.begin() + at, anyLine()); break;
            case 3: if (lines.size() > 1) std::swap(lines[static_cast<std::size_t>(at)], lines[static_cast<std::size_t>(pick(0, static_cast<int>(lines.size()) - 1))]); break;
            case 4: if (!lines.empty()) lines[static_cast<std::size_t>(at)] += "\r"; break;
            case 5: if (!lines.empty() && !lines[static_cast<std::size_t>(at)].empty()) {
                    std::string& line = lines[static_cast<std::size_t>(at)];
                    line[static_cast<std::size_t>(pick(0, static_cast<int>(line.size()) - 1))] = static_cast<char>(pick(0, 255));
                }
                break;
            // Joins a line with its successor, as when a line break is lost; the last line has
            // none and is left alone.
            default: if (at + 1 < static_cast<int>(lines.size())) {
                    lines[static_cast<std::size_t>(at)] += lines[static_cast<std::size_t>(at) + 1];
                    lines.erase(lines.begin() + at + 1);
                }
                break;
            }
        }
        std::string out;
        // The UTF-8 byte order mark that some editors put first.
        if (chance(0.1)) out += "\xEF\xBB\xBF";
        const char* lineEnd = chance(0.3) ? "\r\n" : "\n";
        for (const std::string& line : lines) out += line + lineEnd;
        // Cuts at an arbitrary byte, which may split a key, a number or a CR LF pair, or leave
        // nothing.
        if (chance(0.2) && !out.empty()) out.resize(static_cast<std::size_t>(pick(0, static_cast<int>(out.size()))));
        return out;
    }

private:
    std::mt19937 rng;
};

// Reads the text once and checks each table row against the lines of the same text. Each slot is
// compared with the defaults of its own index, as the generated defaults differ from slot to slot.
void ExpectWithinFile(const std::string& text, const StoredSettings& defaults, const std::string& label)
{
    const StoredSettings result = ReadSettingsText(text, defaults);
    const auto lines = KeyLineValues(text);
    for (const FieldView& field : kGeneralFields) {
        EXPECT_TRUE(WithinFile(field, &result.general, &defaults.general, lines, label + " general"));
    }
    for (std::size_t i = 0; i < result.slots.size(); ++i) {
        for (const FieldView& field : kSlotFields) {
            EXPECT_TRUE(WithinFile(field, &result.slots[i], &defaults.slots[i], lines,
                                   label + " target" + std::to_string(i)));
        }
    }
    for (const FieldView& field : kFighterFields) {
        EXPECT_TRUE(WithinFile(field, &result.fighter, &defaults.fighter, lines, label + " fighter"));
    }
}

// A short bounded run by default; SELVARA_FUZZ_FILES=1000000 (and SELVARA_FUZZ_SEED) for a long
// one, which reports the inputs it tried.
std::uint32_t Seed()
{
    const char* text = std::getenv("SELVARA_FUZZ_SEED");
    // Base 0 lets the seed be given in decimal or with a 0x prefix, so "0x10" means 16.
    return text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0)) : 0x5E1A7Au;
}
int FilesPerTest(int fallback)
{
    const char* text = std::getenv("SELVARA_FUZZ_FILES");
    const long count = text ? std::strtol(text, nullptr, 10) : 0;
    // Unset, unreadable, zero and negative counts fall back; counts beyond int are cut to INT_MAX.
    return count > 0 ? static_cast<int>(std::min<long>(count, INT_MAX)) : fallback;
}
const std::uint32_t kSeed = Seed();
const int kGeneratedFiles = FilesPerTest(3000);
// A quarter of the count: 1000 files by default, 250000 when the variable asks for a million.
const int kNoiseFiles = FilesPerTest(4000) / 4;

TEST(SettingsFuzz, WrittenFilesReadBackToTheSameText)
{
    Generator gen(kSeed);
    for (int i = 0; i < kGeneratedFiles; ++i) {
        const StoredSettings settings = gen.anySettings();
        const std::string text = FormatSettings(settings, gen.chance(0.5) ? "\r\n" : "\n").text;
        // The defaults are unrelated random settings, so a written key that the reader missed
        // would take a foreign value and change the text compared below.
        const StoredSettings back = ReadSettingsText(text, gen.anySettings());
        // Settings are compared as text because floats are rounded when printed and NaN never
        // equals itself. Both sides use plain line feeds, whichever ending the file had.
        ASSERT_EQ(FormatSettings(back, "\n").text, FormatSettings(settings, "\n").text) << "file " << i;
        // What was written reads back as itself: a second write gives the same bytes.
        ASSERT_EQ(FormatSettings(ReadSettingsText(FormatSettings(back, "\n").text, gen.anySettings()), "\n").text,
                  FormatSettings(back, "\n").text)
            << "file " << i;
    }
    RecordProperty("files", kGeneratedFiles);
}

TEST(SettingsFuzz, MutatedFilesYieldOnlyWhatTheySay)
{
    Generator gen(kSeed + 1);
    for (int i = 0; i < kGeneratedFiles; ++i) {
        const std::string text = gen.mutate(FormatSettings(gen.anySettings(), "\n").text);
        ExpectWithinFile(text, gen.anySettings(), "mutated file " + std::to_string(i));
        // EXPECT does not stop a test, so this ends the run at the first bad file rather than
        // reporting thousands; the label holds its index.
        if (HasFailure()) return;
    }
    for (int i = 0; i < kNoiseFiles; ++i) {
        std::string text;
        const int lines = gen.pick(0, 60);
        // Four lines in five resemble settings; the rest are raw bytes, which may contain further
        // line feeds.
        for (int l = 0; l < lines; ++l) text += (gen.chance(0.8) ? gen.anyLine() : gen.anyBytes(200)) + "\n";
        ExpectWithinFile(text, gen.anySettings(), "noise file " + std::to_string(i));
        if (HasFailure()) return;
    }
    RecordProperty("files", kGeneratedFiles + kNoiseFiles);
}

TEST(SettingsFuzz, ValueParsersAgreeWithTheCLibrary)
{
    Generator gen(kSeed + 2);
    for (int i = 0; i < 20000; ++i) {
        std::string text = gen.chance(0.5) ? gen.anyValueText() : gen.anyBytes(16);
        text.erase(std::find(text.begin(), text.end(), '\0'), text.end());  // the C parsers stop at NUL
        ASSERT_EQ(ReadIntValue(text), LibcInt(text)) << "'" << text << "'";
        // Goes through SameValue because "nan" is among the texts and would fail a plain
        // comparison.
        ASSERT_TRUE(SameValue(ReadFloatValue(text), LibcFloat(text))) << "'" << text << "'";
    }
}

TEST(SettingsFuzz, HugeAndEndlessLinesAreRead)
{
    // A value of 4194304 bytes followed by a number of 1048576 digits. The second key shows that
    // reading goes on after a refused value, and its result that digits saturate instead of
    // wrapping. The reader itself does not limit the count to eight slots.
    std::string text = "[general]\ncsl_custom_path=" + std::string(1 << 22, 'p') + "\nnum_targets=";
    text += std::string(1 << 20, '9');  // no final line feed, a number far beyond int
    const StoredSettings result = ReadSettingsText(text);
    EXPECT_EQ(result.general.cslCustomPath, StartupLoadDefaults().general.cslCustomPath) << "beyond the cap";
    EXPECT_EQ(result.general.numTargets, INT_MAX);
}

}  // namespace
