#include "ModelMatcher.h"

#include <gtest/gtest.h>

#include <fstream>

#include "CslFixture.h"

namespace {

using XPMP2::ChooseModel;
using XPMP2::CslModel;
using XPMP2::ModelRequest;

CslModel Model(const std::string& name, const std::string& icao, const std::string& airline = "",
               const std::string& livery = "")
{
    return CslModel{name, icao, airline, livery, {}, 0.0f};
}

struct MatchCase {
    ModelRequest request;
    std::string defaultIcao;
    std::string expected;  // model name, "" for none
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.request.icao << "/" << c.request.airline << "/" << c.request.livery << " default " << c.defaultIcao;
}

class ModelMatcherTest : public testing::TestWithParam<MatchCase> {
protected:
    void SetUp() override
    {
        xpmp2test::TempFolder dir;
        std::ofstream(dir.path() / "related.txt") << "# groups\nA319 A320 A20N\nB738 B38M\nF15 F16\n";
        ASSERT_TRUE(related.load(dir.path() / "related.txt"));
    }
    // Order matters: the first installed model wins a tie.
    const std::vector<CslModel> models = {
        Model("BAW A320", "A320", "BAW"),
        Model("A320", "A320"),
        Model("DLH A320 other", "A320", "DLH", "D-AIZZ"),
        Model("DLH A320 AIPA", "A320", "DLH", "D-AIPA"),
        Model("RYR B738", "B738", "RYR"),
        Model("F16", "F16"),
        Model("C172", "C172"),
    };
    XPMP2::RelatedTypes related;
};

TEST_P(ModelMatcherTest, ChoosesByTypeAirlineAndFallback)
{
    const auto& c = GetParam();
    const auto index = ChooseModel(models, c.request, c.defaultIcao, related);
    EXPECT_EQ(index ? models[*index].name : "", c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelMatcherTest,
    testing::Values(
        MatchCase{{"A320", "BAW", ""}, "A320", "BAW A320"},            // type and airline
        MatchCase{{"A320", "DLH", "D-AIPA"}, "A320", "DLH A320 AIPA"}, // livery decides among the airline's
        MatchCase{{"A320", "DLH", "D-XXXX"}, "A320", "DLH A320 other"},// unknown livery: first of the airline
        MatchCase{{"A320", "AFR", ""}, "A320", "A320"},                // other airline: the neutral model
        MatchCase{{"A320", "", ""}, "A320", "A320"},
        MatchCase{{"B738", "DLH", ""}, "A320", "RYR B738"},            // only a foreign livery of the type
        MatchCase{{"A20N", "DLH", ""}, "C172", "DLH A320 other"},      // related type, airline kept
        MatchCase{{"B38M", "", ""}, "A320", "RYR B738"},               // related type
        MatchCase{{"F15", "", ""}, "A320", "F16"},                     // related fighter, not the default
        MatchCase{{"B744", "BAW", ""}, "A320", "BAW A320"},            // default type, airline kept
        MatchCase{{"ZZZZ", "", ""}, "C172", "C172"},                   // unknown type: default type
        MatchCase{{"B744", "", ""}, "E190", ""}),                      // default type not installed either
    [](const auto& tc) { return "case" + std::to_string(tc.index); });

TEST(ModelMatcher, NoModelsNoChoice)
{
    EXPECT_FALSE(ChooseModel({}, {"A320", "", ""}, "A320", XPMP2::RelatedTypes{}).has_value());
}

}  // namespace
