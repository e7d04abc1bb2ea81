// Making aircraft through the kit: a refusal, or any other failure, gives no aircraft and one
// warning, and never an exception.
#include <new>
#include <stdexcept>

#include "support/CaseName.h"
#include "AircraftCreation.h"
#include "EngineFixture.h"
#include "XPMPMultiplayer.h"
#include "support/TextFiles.h"

namespace {

using selvara_test::LinesContaining;

struct ThrowCase {
    const char* name;
    AircraftFactory make;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ThrowCase.
void PrintTo(const ThrowCase& c, std::ostream* os)
{
    *os << "a failure reported as " << c.text;
}

class KitAircraftTest : public EngineTest {
protected:
    // The needle includes who was being made, so a warning about another target or the fighter is
    // not counted.
    static std::vector<std::string> Warnings(const std::string& who)
    {
        return LinesContaining(xplaneLog(), "[WARNING] TCASTraffic: " + who + " could not create XPMP2 aircraft: ");
    }
};

class AircraftCreationTest : public KitAircraftTest, public testing::WithParamInterface<ThrowCase> {};

TEST_P(AircraftCreationTest, AnyFailureIsLoggedAndGivesNoAircraft)
{
    std::unique_ptr<TCASIntruderAircraft> aircraft;
    // The factory throws inside the guard; the assignment is reached only if the guard turns that
    // into a return value.
    EXPECT_NO_THROW(aircraft = GuardAircraftCreation(GetParam().make, "target 4"));
    EXPECT_EQ(aircraft, nullptr);
    const auto lines = Warnings("target 4");
    ASSERT_EQ(lines.size(), 1u) << xplaneLog();
    // Matching the end of the line together with "aircraft: " shows that the reason follows
    // directly and that nothing comes after it.
    EXPECT_TRUE(lines[0].ends_with(std::string("aircraft: ") + GetParam().text)) << lines[0];
}

// The last case throws an int, which has no what() to report, so a fixed text is expected. The
// others expect the text of their what().
INSTANTIATE_TEST_SUITE_P(
    Throws, AircraftCreationTest,
    testing::Values(
        ThrowCase{"KitError", [] () -> std::unique_ptr<TCASIntruderAircraft> { throw XPMP2::XPMP2Error("no model fits"); },
                  "no model fits"},
        ThrowCase{"RuntimeError", [] () -> std::unique_ptr<TCASIntruderAircraft> { throw std::runtime_error("disk on fire"); },
                  "disk on fire"},
        ThrowCase{"BadAlloc", [] () -> std::unique_ptr<TCASIntruderAircraft> { throw std::bad_alloc(); },
                  "std::bad_alloc"},
        ThrowCase{"NotAnException", [] () -> std::unique_ptr<TCASIntruderAircraft> { throw 42; }, "unknown error"}),
    CaseName());

// The kit is never started here, so both calls are refused, and each must log its own single
// warning: the intruder under its number, the fighter under "fighter".
TEST_F(KitAircraftTest, WithoutTheKitNeitherIntruderNorFighterIsMade)
{
    EXPECT_EQ(CreateIntruderAircraft(3, "A320", "DLH", 0xA00001), nullptr);
    EXPECT_EQ(CreateFighterAircraft("F16", "", 0xA00002), nullptr);
    EXPECT_EQ(Warnings("target 3").size(), 1u) << xplaneLog();
    EXPECT_EQ(Warnings("fighter").size(), 1u) << xplaneLog();
}

TEST_F(KitAircraftTest, TheKitMakesTheAircraftAndRefusesAnIdInUse)
{
    startBareKit();
    // This aircraft must live to the end of the test: it is what keeps 0xA00001 in use when the
    // fighter asks for the same id.
    const auto first = CreateIntruderAircraft(1, "B738", "RYR", 0xA00001);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetModeS_ID(), 0xA00001u);
    EXPECT_EQ(first->GetModelName(), "SelvaraTestCSL/B738_RYR");
    EXPECT_TRUE(Warnings("target 1").empty());

    EXPECT_EQ(CreateFighterAircraft("F16", "", 0xA00001), nullptr);
    EXPECT_EQ(Warnings("fighter").size(), 1u) << xplaneLog();
    // The same request with a free id succeeds, so the refusal above came from the id and not from
    // the F16 model or the empty airline.
    const auto fighter = CreateFighterAircraft("F16", "", 0xA00002);
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->GetModeS_ID(), 0xA00002u);
}

}  // namespace
