/*
 * Pins the altitude bands of the TCAS sensitivity table and the plan extension worked out from
 * them. An elevation goes through TcasSensitivityTable::rowFor, and the row it gives is either
 * compared field by field, asked for its native TA-to-RA interval, or passed on to
 * ExtensionDwellSec. The parameterised cases sit on and just past the band edges, where a wrong
 * comparison would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EncounterGeometry.h"
#include "TcasSensitivityTable.h"
#include "support/TestNames.h"

namespace {

using selvara_test::NumberName;

struct RowCase {
    float elevationFt;
    double taTimeSec;
    double raTimeSec;
    double raVerticalFt;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << selvara_test::NumberText(c.elevationFt) << " ft: TA " << c.taTimeSec << " s, RA " << c.raTimeSec << " s and "
        << c.raVerticalFt << " ft";
}

class SensitivityRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(SensitivityRowTest, PicksFirstRowWhoseBoundIsNotBelowTheElevation)
{
    const TcasSensitivityRow& row = TcasSensitivityTable::rowFor(GetParam().elevationFt);
    EXPECT_EQ(row.taTimeSec, GetParam().taTimeSec);
    EXPECT_EQ(row.raTimeSec, GetParam().raTimeSec);
    EXPECT_EQ(row.raVerticalFt, GetParam().raVerticalFt);
}

// A bound belongs to its own row: 2350 ft still gives 25/15 s, and the next float above it gives
// 30/20 s. Infinity and NaN must both land in the last row, so the lookup has to return a row even
// when no comparison succeeds.
INSTANTIATE_TEST_SUITE_P(
    Bands, SensitivityRowTest,
    testing::Values(RowCase{-200.0f, 25, 15, 200}, RowCase{2350.0f, 25, 15, 200},
                    RowCase{std::nextafter(2350.0f, 3000.0f), 30, 20, 300}, RowCase{5000.0f, 30, 20, 300},
                    RowCase{8000.0f, 40, 25, 350}, RowCase{10000.0f, 40, 25, 350},
                    RowCase{15000.0f, 45, 30, 400}, RowCase{42000.0f, 48, 35, 600},
                    RowCase{42001.0f, 48, 35, 700}, RowCase{std::numeric_limits<float>::infinity(), 48, 35, 700},
                    RowCase{std::numeric_limits<float>::quiet_NaN(), 48, 35, 700}),
    [](const auto& param) { return "At" + NumberName(param.param.elevationFt) + "Feet"; });

// By row: 25 - 15 = 10 s, 40 - 25 = 15 s and 48 - 35 = 13 s.
TEST(SensitivityTable, NativeIntervalIsTaMinusRa)
{
    EXPECT_EQ(TcasSensitivityTable::rowFor(2000.0f).nativeTaToRaSec(), 10.0);
    EXPECT_EQ(TcasSensitivityTable::rowFor(8000.0f).nativeTaToRaSec(), 15.0);
    EXPECT_EQ(TcasSensitivityTable::rowFor(30000.0f).nativeTaToRaSec(), 13.0);
}

struct DwellCase {
    double extendSec;
    float elevationFt;
    double dwellSec;
};

void PrintTo(const DwellCase& c, std::ostream* os)
{
    *os << "extension " << c.extendSec << " s at " << c.elevationFt << " ft dwells " << c.dwellSec << " s";
}

class ExtensionDwellTest : public testing::TestWithParam<DwellCase> {};

TEST_P(ExtensionDwellTest, LengthensThePlanOnlyBeyondTheNativeInterval)
{
    const TcasSensitivityRow& row = TcasSensitivityTable::rowFor(GetParam().elevationFt);
    EXPECT_DOUBLE_EQ(ExtensionDwellSec(GetParam().extendSec, row), GetParam().dwellSec);
}

// The dwell is the extension less the native interval shortened by one second, and not below zero.
// At 5000 ft that is 20 - (10 - 1) = 11 s, at 8000 ft 20 - (15 - 1) = 6 s; 9 s at 3000 ft just
// reaches zero. A NaN extension must count as none.
INSTANTIATE_TEST_SUITE_P(Cases, ExtensionDwellTest,
                         testing::Values(DwellCase{20, 2000.0f, 11}, DwellCase{20, 5000.0f, 11},
                                         DwellCase{9, 3000.0f, 0}, DwellCase{0, 3000.0f, 0},
                                         DwellCase{-5, 3000.0f, 0}, DwellCase{20, 8000.0f, 6},
                                         DwellCase{std::numeric_limits<double>::quiet_NaN(), 8000.0f, 0}),
                         [](const auto& param) {
                             return "Extend" + NumberName(param.param.extendSec) + "SecondsAt" +
                                    NumberName(param.param.elevationFt) + "Feet";
                         });

}  // namespace
