/*
 * Checks the text format of the settings file from both sides: FormatSettings turns a
 * StoredSettings into text, and ReadSettingsText or SettingsReader turns text back into a
 * StoredSettings. The writing tests start from InitialSettings, change a few fields, and look at
 * the text, the reported keys or the values that come back. The reading cases each pair a small
 * file with a function that edits a copy of the start-up defaults into the expected result. Whole
 * structs are compared there, so a field that changes unasked fails the case as well. The tests
 * share no changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "SettingsFile.h"
#include "SettingsTestSupport.h"
#include "support/TestNames.h"

namespace {

// The settings as the datarefs hold them right after start-up.
StoredSettings InitialSettings()
{
    StoredSettings s;
    // One target is active, so a file written from these settings has a section for slot 0 and
    // none for slots 1 to 7.
    s.general = {1, 1500.0f, 1, 0, ""};
    s.slots[0].distanceNm = 20.0f;
    s.slots[0].bearingDeg = 90.0f;
    s.slots[0].speedKt = 300.0f;
    return s;
}

TEST(SettingsFileFormat, InitialSettingsGiveTheReferenceFile)
{
    const std::vector<std::string>& expected = ReferenceFileLines();
    const FormattedSettings formatted = FormatSettings(InitialSettings(), "\n");
    EXPECT_EQ(Lines(formatted.text), expected);
    // Stops the test here if the text is empty, because calling back() on an empty string is
    // undefined.
    ASSERT_FALSE(formatted.text.empty());
    EXPECT_EQ(formatted.text.back(), '\n') << "every line ends with a line feed";
    EXPECT_TRUE(formatted.strippedKeys.empty());
}

TEST(SettingsFileFormat, InitialSettingsReadBackUnchanged)
{
    const StoredSettings initial = InitialSettings();
    // Read over defaults that differ everywhere a key can set them.
    StoredSettings other;
    other.general = {7, 1.0f, 5, 5, "x"};
    for (auto& slot : other.slots) slot = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, "B738", "DLH"};
    other.fighter = {1.0f, 2.0f, 3.0f, "F16", "USAF"};
    // A key that the writer left out or the reader ignored would keep its value from other, and
    // the comparison would show it.
    StoredSettings expected = initial;
    // With num_targets at 1 the file says nothing about slots 1 and up, so these must come through
    // with the values of other.
    for (std::size_t i = 1; i < expected.slots.size(); ++i) expected.slots[i] = other.slots[i];
    EXPECT_EQ(ReadSettingsText(FormatSettings(initial, "\n").text, other), expected)
        << "only slot 0 has a section; the others keep what the reader started from";
}

TEST(SettingsFileFormat, WindowsLineEndsReadTheSame)
{
    StoredSettings settings = InitialSettings();
    // Three targets give slots 0 to 2 a section. The airline set on slot 2 below would be lost in
    // the file with a smaller count.
    settings.general.numTargets = 3;
    settings.slots[2].airline = "BAW";
    settings.fighter.icaoType = "F16";
    const std::string crlf = FormatSettings(settings, "\r\n").text;
    // The general section takes 6 lines, a target section 14 and the fighter section 7, so three
    // targets make 6 + 42 + 7 = 55 lines.
    EXPECT_EQ(std::count(crlf.begin(), crlf.end(), '\n'), 6 + 3 * 14 + 7);
    EXPECT_EQ(std::count(crlf.begin(), crlf.end(), '\r'), 6 + 3 * 14 + 7) << "every line feed follows a carriage return";
    // The reader drops the carriage return at the end of a line. If it stayed, "BAW" would come
    // back one byte longer and the two results would differ.
    EXPECT_EQ(ReadSettingsText(crlf), ReadSettingsText(FormatSettings(settings, "\n").text));
    EXPECT_EQ(ReadSettingsText(crlf), settings);
}

// The number stored in num_targets and the number of target sections expected from it, which is
// that number held between 0 and 8.
struct SectionCountCase {
    int numTargets;
    int sections;
};

// Found by gtest through argument-dependent lookup when it prints a parameter, so a failure shows
// the two numbers instead of the raw bytes of the struct.
void PrintTo(const SectionCountCase& c, std::ostream* os)
{
    *os << "num_targets=" << c.numTargets << " writes " << c.sections << " target sections";
}

class SettingsFileSectionCount : public testing::TestWithParam<SectionCountCase> {};

// The count and the sections are independent: 12 is written as num_targets=12 although 8 sections
// follow, and -3 stays -3 with no section at all.
TEST_P(SettingsFileSectionCount, WritesTheCountUnchangedAndAtMostEightSections)
{
    StoredSettings settings = InitialSettings();
    settings.general.numTargets = GetParam().numTargets;
    const std::string text = FormatSettings(settings, "\n").text;
    // The line feed belongs to the search text. Without it, an expected num_targets=1 would also
    // be found inside num_targets=12.
    EXPECT_NE(text.find("num_targets=" + std::to_string(GetParam().numTargets) + "\n"), std::string::npos);
    int sections = 0;
    // An rfind from position 0 can match only at the start of the line, so "[target" inside a
    // value is not counted.
    for (const std::string& line : Lines(text)) sections += line.rfind("[target", 0) == 0 ? 1 : 0;
    EXPECT_EQ(sections, GetParam().sections);
    // The sections must also be numbered from 0 without a gap. The closing bracket makes the
    // number match in full.
    for (int i = 0; i < GetParam().sections; ++i) {
        EXPECT_NE(text.find("[target" + std::to_string(i) + "]"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, SettingsFileSectionCount,
                         testing::Values(SectionCountCase{0, 0}, SectionCountCase{1, 1}, SectionCountCase{8, 8},
                                         SectionCountCase{12, 8}, SectionCountCase{-3, 0}),
                         [](const auto& param) {
                             // A gtest parameter name may hold only letters, digits and
                             // underscores, so the minus sign of -3 cannot go into the name as it
                             // is.
                             return "NumTargets" + selvara_test::NumberName(param.param.numTargets);
                         });

// A line break inside a value would end its line, and the rest would be read as headers and keys
// of their own. The writer removes the breaks and reports each key it changed.
TEST(SettingsFileFormat, LineBreaksInStringsPlantNoKeys)
{
    StoredSettings settings = InitialSettings();
    // Written raw, this path would open a fighter section and set its icao_type to EVIL.
    settings.general.cslCustomPath = "/csl\n[fighter]\nicao_type=EVIL";
    settings.slots[0].airline = "BA\r\nW";
    settings.fighter.airline = "ok";
    const FormattedSettings formatted = FormatSettings(settings, "\n");

    EXPECT_EQ(formatted.strippedKeys, (std::vector<std::string>{"general/csl_custom_path", "target0/airline"}));
    // One target gives 6 + 14 + 7 = 27 lines, the same as without the line breaks.
    EXPECT_EQ(Lines(formatted.text).size(), 27u) << "still one line per key";
    const StoredSettings back = ReadSettingsText(formatted.text);
    // The pieces are joined with nothing between them, and the brackets and the second equals sign
    // are harmless inside a value.
    EXPECT_EQ(back.general.cslCustomPath, "/csl[fighter]icao_type=EVIL");
    EXPECT_EQ(back.slots[0].airline, "BAW");
    EXPECT_EQ(back.fighter.icaoType, "A320");
    EXPECT_EQ(back.fighter.airline, "ok");
}

TEST(SettingsFileFormat, StringBytesAreWrittenAsTheyAre)
{
    StoredSettings settings = InitialSettings();
    // The explicit length carries the string past the embedded NUL, where the constructor without
    // a length would stop. The other characters are ones that mean something to a settings file
    // when they stand outside a value.
    settings.general.cslCustomPath = std::string("C:\\CSL =;#[x] \xC3\xA9\0end", 19);
    settings.slots[0].icaoType = std::string(5000, 'Z');
    const StoredSettings back = ReadSettingsText(FormatSettings(settings, "\n").text);
    EXPECT_EQ(back.general.cslCustomPath, settings.general.cslCustomPath);
    EXPECT_EQ(back.slots[0].icaoType, settings.slots[0].icaoType);
}

TEST(SettingsFileFormat, SixDigitRoundingReadsBackAsTheRoundedValue)
{
    StoredSettings settings = InitialSettings();
    // Numbers are written with six significant digits, so 12.3456789 becomes 12.3457 and one third
    // becomes 0.333333.
    settings.slots[0].distanceNm = 12.3456789f;
    settings.slots[0].bearingDeg = 1.0f / 3.0f;
    const StoredSettings back = ReadSettingsText(FormatSettings(settings, "\n").text);
    // An exact comparison works because the text and the literal name the same decimal number and
    // round to the same float.
    EXPECT_EQ(back.slots[0].distanceNm, 12.3457f);
    EXPECT_EQ(back.slots[0].bearingDeg, 0.333333f);
}

// One file text, and how the result differs from the start-up defaults.
struct ReadCase {
    // Printed when a case fails. The suite has no name generator, so gtest itself numbers the
    // cases.
    const char* name;
    std::string text;
    // Receives the start-up defaults and changes what the file should have changed. An empty
    // function means that the file has no effect.
    std::function<void(StoredSettings&)> expect;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsFileReading : public testing::TestWithParam<ReadCase> {};

TEST_P(SettingsFileReading, LoadsAsDescribed)
{
    // The expectation starts from the same defaults that the one-argument ReadSettingsText reads
    // over, so just the differences need stating.
    StoredSettings expected = StartupLoadDefaults();
    GetParam().expect(expected);
    EXPECT_EQ(ReadSettingsText(GetParam().text), expected);
}

// The reader does not skip these bytes. They become part of the first line, which then no longer
// starts with a bracket, and the keys below it belong to no section.
const std::string kBom = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileReading,
    testing::Values(
        ReadCase{"EmptyFile", "", [](StoredSettings&) {}},
        ReadCase{"NoNumTargetsMeansNoSlotsWhileRaRateKeepsItsValue", "[general]\nauto_regenerate=0\n",
                 [](StoredSettings& e) { e.general.autoRegenerate = 0; }},
        ReadCase{"BlanksAroundEqualsMakeAnotherKey", "[general]\nnum_targets = 3\n", [](StoredSettings&) {}},
        ReadCase{"BlankAfterEqualsIsSkippedByNumbers", "[general]\nnum_targets= 3\nra_rate_fpm=  2000\n",
                 [](StoredSettings& e) {
                     // Blanks after the equals sign are part of the value and the number parser
                     // skips them. A blank before it becomes part of the key, as the case above
                     // shows, and that key is unknown.
                     e.general.numTargets = 3;
                     e.general.raRateFpm = 2000.0f;
                 }},
        ReadCase{"TargetWithoutNumberIsSlotZero", "[target]\ndistance_nm=5\n[targets]\nbearing_deg=7\n",
                 [](StoredSettings& e) {
                     // The slot number is whatever integer follows "target". Neither an empty rest
                     // nor "s" has digits, so both read as 0 and address the same slot.
                     e.slots[0].distanceNm = 5.0f;
                     e.slots[0].bearingDeg = 7.0f;
                 }},
        ReadCase{"SlotsOutOfRangeOrMiscasedAreIgnored",
                 "[target8]\ndistance_nm=1\n[target-1]\ndistance_nm=2\n[Target1]\ndistance_nm=3\n"
                 "[target99999999999]\ndistance_nm=4\n",
                 [](StoredSettings&) {}},
        ReadCase{"SlotNumberIsReadLikeAnInt", "[target 3]\nspeed_kt=250\n[target7x]\nta_only=1\n",
                 [](StoredSettings& e) {
                     // Leading blanks and trailing letters are accepted as for other integers: "
                     // 3" gives 3 and "7x" gives 7. Numbers outside 0 to 7 address no slot.
                     e.slots[3].speedKt = 250.0f;
                     e.slots[7].taOnly = 1;
                 }},
        ReadCase{"BlanksInsideBracketsAreAnotherSection", "[ general ]\nnum_targets=3\n", [](StoredSettings&) {}},
        ReadCase{"HeaderWithRemarkIsNoHeader", "[fighter]\n[general] ; remark\nicao_type=F16\nnum_targets=4\n",
                 [](StoredSettings& e) { e.fighter.icaoType = "F16"; }},
        ReadCase{"ByteOrderMarkHidesTheFirstHeader",
                 kBom + "[general]\nnum_targets=3\n[fighter]\nairline=USAF\n",
                 [](StoredSettings& e) { e.fighter.airline = "USAF"; }},
        ReadCase{"ValueKeepsLaterEquals", "[general]\ncsl_custom_path=/a=b/c=\n",
                 [](StoredSettings& e) { e.general.cslCustomPath = "/a=b/c="; }},
        ReadCase{"TrailingBlanksStayTrailingCarriageReturnsGo", "[target0]\nairline=BAW  \nicao_type=B738\r\r\n",
                 [](StoredSettings& e) {
                     // Blanks at the end count as part of a string value, while carriage returns
                     // there are removed however many there are.
                     e.slots[0].airline = "BAW  ";
                     e.slots[0].icaoType = "B738";
                 }},
        ReadCase{"InnerCarriageReturnStays", "[fighter]\nairline=A\rB\n",
                 [](StoredSettings& e) { e.fighter.airline = "A\rB"; }},
        ReadCase{"KeyOfAnotherSectionChangesNothing", "[general]\ndistance_nm=5\n[fighter]\nnum_targets=2\n",
                 [](StoredSettings&) {}},
        ReadCase{"UnknownSectionsAndKeysAreSkipped",
                 "[extra]\nnum_targets=5\n[general]\nnum_target=5\nNum_targets=5\nvolume=3\nnum_targets=2\n",
                 [](StoredSettings& e) { e.general.numTargets = 2; }},
        ReadCase{"KeysBeforeAnyHeaderAreSkipped", "num_targets=5\nairline=X\n", [](StoredSettings&) {}},
        ReadCase{"CommentsAreSkipped", "[general]\n#num_targets=5\n;num_targets=6\n num_targets=7\n",
                 [](StoredSettings&) {}},
        ReadCase{"LaterDuplicateWins", "[general]\nnum_targets=2\nnum_targets=5\n[target1]\nairline=A\n"
                                       "[target1]\nairline=B\n",
                 [](StoredSettings& e) {
                     // A repeated key overwrites the earlier value, and a section may be opened
                     // again later in the file with the same effect.
                     e.general.numTargets = 5;
                     e.slots[1].airline = "B";
                 }},
        ReadCase{"GarbageNumbersReadAsTheirNumericPrefixOrZero",
                 "[general]\nnum_targets=3.9\nra_rate_fpm=fast\nauto_regenerate=yes\n"
                 "[target0]\ndistance_nm=12nm\nbearing_deg=0x10\nspeed_kt=\naltitude_offset_ft=1e999\n",
                 [](StoredSettings& e) {
                     // Integer parsing stops at the first character that does not fit, so 3.9
                     // gives 3 without rounding.
                     e.general.numTargets = 3;
                     e.general.raRateFpm = 0.0f;
                     // A text with no numeric start, such as "yes", gives 0 and is not treated as
                     // missing, so the default is replaced.
                     e.general.autoRegenerate = 0;
                     e.slots[0].distanceNm = 12.0f;
                     // Hexadecimal is accepted for floats, so 0x10 is 16 and not the 0 that a
                     // decimal-only parser would give.
                     e.slots[0].bearingDeg = 16.0f;
                     // 1e999 overflows to infinity, which is no setting: the key keeps its default.
                 }},
        ReadCase{"NumTargetsIsNotClampedByTheReader", "[general]\nnum_targets=12\n",
                 [](StoredSettings& e) { e.general.numTargets = 12; }},
        ReadCase{"LinesWithoutEqualsAreSkipped", "[general]\nnum_targets\n[general\ngarbage ]\n\n\nnum_targets=1\n",
                 [](StoredSettings& e) { e.general.numTargets = 1; }},
        ReadCase{"EqualsInsideBracketsIsAHeader", "[general=x]\nnum_targets=4\n", [](StoredSettings&) {}},
        ReadCase{"EmptySectionNameAddressesNothing", "[general]\n[]\nnum_targets=4\n", [](StoredSettings&) {}},
        ReadCase{"NoFinalLineFeed", "[fighter]\nposition_dir_deg=45", [](StoredSettings& e) {
                     // The end of the text closes the last line just as a line feed does.
                     e.fighter.positionDirDeg = 45.0f;
                 }}));

// A number that is not finite would be read back at every start and the slot never fly again;
// a string beyond the datarefs' cap would be megabytes in memory and in the log. Both leave
// their key at its default and are reported by key.
TEST(SettingsFileReading, NonFiniteNumbersAndOverlongStringsKeepTheirDefaults)
{
    // The two lengths sit on either side of the limit: exactly kMaxSettingStringBytes is accepted,
    // one byte more is refused.
    const std::string overlong(kMaxSettingStringBytes + 1, 't');
    const std::string longest(kMaxSettingStringBytes, 'p');
    // The reader is used directly because the list of rejected keys is needed as well as the
    // settings.
    SettingsReader reader(StoredSettings{});
    // The 1e39 here is an ordinary number for a double but lies above the largest float, about
    // 3.4e38, so it is refused like inf and nan.
    std::istringstream in("[general]\nra_rate_fpm=nan\ncsl_custom_path=" + longest +
                          "\n[target0]\ndistance_nm=inf\nbearing_deg=-INFINITY\nspeed_kt=1e39\nicao_type=" +
                          overlong + "\naltitude_offset_ft=500\n[fighter]\nairline=" + overlong + "\n");
    reader.readAll(in);

    StoredSettings expected;
    expected.general.cslCustomPath = longest;
    // This key follows the overlong icao_type, so its value shows that a rejected line does not
    // end the reading of its section.
    expected.slots[0].altitudeOffsetFt = 500.0f;
    EXPECT_EQ(reader.settings(), expected);
    using Reason = RejectedSetting::Reason;
    // The list is in the order of the file, and each key carries its section name, which tells the
    // two string keys apart from those of other sections.
    EXPECT_EQ(reader.rejected(), (std::vector<RejectedSetting>{{"general/ra_rate_fpm", Reason::NotFinite},
                                                               {"target0/distance_nm", Reason::NotFinite},
                                                               {"target0/bearing_deg", Reason::NotFinite},
                                                               {"target0/speed_kt", Reason::NotFinite},
                                                               {"target0/icao_type", Reason::TooLong},
                                                               {"fighter/airline", Reason::TooLong}}));
}

// Nor does the writer put one in the file: it writes the key's fallback and reports the key.
TEST(SettingsFileFormat, NonFiniteNumbersAreWrittenAsTheirFallback)
{
    StoredSettings settings = InitialSettings();
    settings.general.raRateFpm = std::numeric_limits<float>::quiet_NaN();
    settings.slots[0].distanceNm = std::numeric_limits<float>::infinity();
    settings.fighter.positionDistanceFt = -std::numeric_limits<float>::infinity();
    // Fields not set below keep their StoredSettings defaults and serve as fallbacks too. That is
    // where the 500 expected for position_distance_ft comes from.
    StoredSettings fallbacks;
    fallbacks.general.raRateFpm = 1500.0f;
    fallbacks.slots[0].distanceNm = 7.0f;

    const FormattedSettings formatted = FormatSettings(settings, fallbacks, "\n");
    const std::vector<std::string> lines = Lines(formatted.text);
    // A key with an unusable number still gets its line, so the file keeps its full length.
    EXPECT_EQ(lines.size(), ReferenceFileLines().size());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ra_rate_fpm=1500"), lines.end()) << formatted.text;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "distance_nm=7"), lines.end()) << formatted.text;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "position_distance_ft=500"), lines.end()) << formatted.text;
    // The search covers key names and strings as well as numbers, so a new key containing these
    // letters would fail here.
    EXPECT_EQ(formatted.text.find("inf"), std::string::npos);
    EXPECT_EQ(formatted.text.find("nan"), std::string::npos);
    EXPECT_EQ(formatted.nonFiniteKeys,
              (std::vector<std::string>{"general/ra_rate_fpm", "target0/distance_nm", "fighter/position_distance_ft"}));
}

}  // namespace
