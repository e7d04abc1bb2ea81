// What the window does with values it never writes itself, put into its datarefs from
// outside: it keeps drawing every page, overruns no buffer (this suite also runs under
// AddressSanitizer) and overwrites none of them.
#include "StandInDataRefs.h"
#include "WindowFixture.h"

#include "DataRefTable.h"
#include "settings/ClientDataRefs.h"
#include "TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace ui_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Slots count from 0 in the page numbers and from 1 in the dataref names: slot 0 is
// kFirstIntruderPage and "quorl/intruder/1/".
constexpr int kSlots = 8;

// The alternative held by the value matters as much as its content: the read-back check fails if
// the dataref returns another type.
struct Write {
    std::string name;
    client::Value value;
};

struct BadInputCase {
    const char* name;
    std::vector<Write> writes;
};

// Found by GoogleTest through the argument's namespace, so that a failure names the case instead
// of dumping its bytes.
void PrintTo(const BadInputCase& c, std::ostream* out)
{
    *out << c.name;
}

// The one value the window writes of its own accord: the Intruder page lowers a TA-to-RA
// extension above its cap to the cap.
constexpr const char* kLoweredToItsCap = "quorl/config/ta_to_ra_extend_sec";

// Each element must have kept its bits or have become a smaller finite number. Written as
// infinity, 18.8 passes; a NaN or minus infinity has nothing below it and passes only if kept.
bool LoweredOrKept(const client::Value& now, const client::Value& written)
{
    const auto* read = std::get_if<std::vector<float>>(&now);
    const auto* wrote = std::get_if<std::vector<float>>(&written);
    // Both values must be float arrays, and one that reads back shorter than it was written fails;
    // elements beyond those written are not looked at.
    if (!read || !wrote || read->size() < wrote->size()) return false;
    for (std::size_t i = 0; i < wrote->size(); ++i) {
        const float a = (*read)[i];
        const float b = (*wrote)[i];
        const bool kept = std::memcmp(&a, &b, sizeof a) == 0;
        if (!kept && !(std::isfinite(a) && a < b)) return false;
    }
    return true;
}

// The same value in every float dataref of the table (settings and status values).
std::vector<Write> EveryFloat(float value)
{
    std::vector<Write> writes;
    // The initial value serves only to tell the row's type. Arrays get kSlots elements whatever
    // their initial length, and rows of other types are skipped.
    for (const PublishedRow& row : PublishedRows()) {
        if (std::holds_alternative<float>(row.initial)) writes.push_back({row.name, value});
        if (std::holds_alternative<std::vector<float>>(row.initial))
            writes.push_back({row.name, std::vector<float>(kSlots, value)});
    }
    return writes;
}

std::vector<Write> EveryIntruderString(const std::string& text)
{
    std::vector<Write> writes;
    for (int n = 1; n <= kSlots; ++n) {
        writes.push_back({"quorl/intruder/" + std::to_string(n) + "/icao_type", text});
        writes.push_back({"quorl/intruder/" + std::to_string(n) + "/airline", text});
    }
    writes.push_back({"quorl/fighter/icao_type", text});
    writes.push_back({"quorl/fighter/airline", text});
    return writes;
}

// The joined lists should not give one dataref two different values: the writes go out in order,
// and the check at the end compares each of them, so the earlier one would fail.
std::vector<Write> With(std::vector<Write> writes, std::vector<Write> more)
{
    writes.insert(writes.end(), more.begin(), more.end());
    return writes;
}

// The target count equals kSlots, so that every slot switched on here also lies within
// num_targets.
const std::vector<Write> kAllIntrudersActive = {{"quorl/config/num_targets", 8},
                                                {"quorl/config/enabled", std::vector<int>(kSlots, 1)},
                                                {"quorl/status/fighter/active", 1},
                                                {"quorl/config/fighter/enabled", 1}};

std::vector<BadInputCase> Cases()
{
    return {
        {"NaN in every float", With(EveryFloat(kNaN), kAllIntrudersActive)},
        {"infinity in every float", With(EveryFloat(kInfinity), kAllIntrudersActive)},
        {"minus infinity in every float", With(EveryFloat(-kInfinity), kAllIntrudersActive)},
        {"the largest float everywhere", With(EveryFloat(std::numeric_limits<float>::max()), kAllIntrudersActive)},
        {"a negative num_targets", {{"quorl/config/num_targets", -5}}},
        {"the smallest num_targets", {{"quorl/config/num_targets", std::numeric_limits<int>::min()}}},
        {"a huge num_targets", With({{"quorl/config/num_targets", 1000000}}, {{"quorl/config/enabled", std::vector<int>(kSlots, 1)}})},
        {"the largest num_targets", {{"quorl/config/num_targets", std::numeric_limits<int>::max()}}},
        {"10 kB type and airline strings", With(EveryIntruderString(std::string(10240, 'B')), kAllIntrudersActive)},
        {"a 2,000-byte custom CSL path", {{"quorl/config/csl_custom_path", std::string(2000, 'p')}}},
        {"a 2,000-byte custom CSL path of separators", {{"quorl/config/csl_custom_path", std::string(2000, '/')}}},
        {"a 10 kB folder list and TCAS holder",
         {{"quorl/status/csl_path", std::string(10240, 'c')}, {"quorl/status/tcas_blocked_by", std::string(10240, 'h')}}},
        {"printf directives in the strings",
         With(EveryIntruderString("%s%n%x%s"), {{"quorl/status/tcas_blocked_by", std::string("%s%n%s")},
                                                {"quorl/config/csl_custom_path", std::string("%n%s/%d")}})},
        {"an unknown fighter phase", {{"quorl/status/fighter/active", 1}, {"quorl/status/fighter/phase", 7}}},
        {"a negative fighter phase", {{"quorl/status/fighter/active", 1}, {"quorl/status/fighter/phase", -1}}},
        {"the smallest fighter phase",
         {{"quorl/status/fighter/active", 1}, {"quorl/status/fighter/phase", std::numeric_limits<int>::min()}}},
        {"arrays grown to 4,096 elements",
         {{"quorl/config/enabled", std::vector<int>(4096, 1)}, {"quorl/config/num_targets", 4096},
          {"quorl/status/range_nm", std::vector<float>(4096, 1.0f)}}},
        {"unknown sense and flag values",
         With({{"quorl/status/ra_sense", std::vector<int>(kSlots, 99)},
               {"quorl/status/ta_only_fleeing", std::vector<int>(kSlots, -7)},
               {"quorl/status/ra_active", std::vector<int>(kSlots, 42)},
               {"quorl/config/ra_reaction_enabled", std::vector<int>(kSlots, -1)}},
              kAllIntrudersActive)},
    };
}

// What was written reads back unchanged: the elements written (a shorter array write leaves
// the rest), NaN compared by its bits.
bool ReadsBackAsWritten(const client::Value& now, const client::Value& written)
{
    // Has to come before the visit: std::get on another alternative would throw.
    if (now.index() != written.index()) return false;
    return std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            const T& read = std::get<T>(now);
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, int>) {
                // Strings are compared in full, so a 10,240-byte text that came back cut short
                // fails.
                return read == value;
            } else if constexpr (std::is_same_v<T, float>) {
                return std::memcmp(&read, &value, sizeof value) == 0;
            } else {
                // The size is tested first, so that memcmp stays inside the array read. With 8
                // floats written and 16 read, the first 32 bytes are compared; with 7 read, the
                // check fails.
                return read.size() >= value.size() &&
                       std::memcmp(read.data(), value.data(), value.size() * sizeof(value[0])) == 0;
            }
        },
        written);
}

// Keeps a failure message readable: a 10 kB string is cut to its first 120 characters and three
// dots.
std::string Shortened(std::string text)
{
    return text.size() > 120 ? text.substr(0, 120) + "..." : text;
}

class BadInputTest : public WindowTest, public ::testing::WithParamInterface<BadInputCase> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        asPlugin([&] { standIn_ = std::make_unique<StandInDataRefs>(); });
        buildWindow();
        onWindow([](TCASStatusWindow& w) { w.show(); });
    }
    // Undoes SetUp in reverse: stopAll runs while the datarefs still exist, and the base class
    // comes last.
    void TearDown() override
    {
        stopAll();
        asPlugin([&] { standIn_.reset(); });
        WindowTest::TearDown();
    }

    // Held by pointer because it is created and destroyed inside asPlugin, not together with the
    // fixture.
    std::unique_ptr<StandInDataRefs> standIn_;
};

// Writes the case's values under a window already on show, draws each page with them, and only
// then reads them back, so that a change made by one page is still caught after the others.
TEST_P(BadInputTest, EveryPageKeepsDrawingAndLeavesTheValuesAsWritten)
{
    const BadInputCase& c = GetParam();
    asPlugin([&] {
        for (const Write& w : c.writes) client::Write(w.name, w.value);
    });
    std::vector<int> pages = {TCASStatusWindow::kGeneralPage, TCASStatusWindow::kFighterPage};
    // Adds all eight intruder pages whatever num_targets says, so a count of -5 or 1000000 meets
    // the same ten pages as a valid one.
    for (int slot = 0; slot < kSlots; ++slot) pages.push_back(TCASStatusWindow::kFirstIntruderPage + slot);
    for (const int page : pages) {
        SCOPED_TRACE("page " + std::to_string(page));
        onWindow([&](TCASStatusWindow& w) { w.selectPage(page); });
        frame(2);
        EXPECT_TRUE(window().isVisible());
        EXPECT_TRUE(infoOf("Selvara").visible);
    }
    // Nothing the window drew overwrote what was written from outside.
    asPlugin([&] {
        // EXPECT rather than ASSERT, so that one run lists every dataref that changed.
        for (const Write& w : c.writes) {
            const client::Value now = client::Read(w.name, w.value);
            // The exception goes by name, so a lowered value in another dataref still fails.
            const bool fine = w.name == kLoweredToItsCap ? LoweredOrKept(now, w.value) : ReadsBackAsWritten(now, w.value);
            EXPECT_TRUE(fine) << w.name << " now " << Shortened(client::Describe(now));
        }
    });
}

// The case names become test names, which GoogleTest requires to be unique; two cases must
// therefore still differ after PhraseName.
INSTANTIATE_TEST_SUITE_P(OutsideValues, BadInputTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadInputCase>& param) {
                             return selvara_test::PhraseName(param.param.name);
                         });

}  // namespace
}  // namespace ui_test
