// The built plug-in in xpsim: every intruder and the fighter drawn as its CSL model, an object
// instance at its TCAS target's position, turned with its track and banked as it flies.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "EncounterRun.h"
#include "render/OutsideView.h"
#include "render/PngFile.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"

namespace {

using encounter_test::EncounterRun;
using encounter_test::TracedFrame;
using encounter_test::TracedInstance;
using encounter_test::TracedTarget;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSsrStandby = 1;  // the fighter's transponder
// Indexes into an instance's values, in the kit's DR_NAMES order.
constexpr std::size_t kGearRatio = 0, kThrustRatio = 5, kNavLights = 10, kPropAngle = 11;

const TracedInstance* InstanceAt(const TracedFrame& frame, const TracedTarget& target)
{
    for (const TracedInstance& instance : frame.instances) {
        // Our aircraft set both vertical-adjustment ratios to 0: no model offset to take off.
        if (std::fabs(instance.x - target.x) < 0.01 && std::fabs(instance.y - target.y) < 0.01 &&
            std::fabs(instance.z - target.z) < 0.01)
            return &instance;
    }
    return nullptr;
}

double HeadingOfMove(double dx, double dz)
{
    const double deg = std::atan2(dx, -dz) * 180.0 / kPi;  // x east, z south
    return deg < 0.0 ? deg + 360.0 : deg;
}

double AngleBetween(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

struct DrawnCase {
    std::string scenario;
    std::string extra;  // scenario lines added to the file
    bool fighter = false;
};

void PrintTo(const DrawnCase& c, std::ostream* os) { *os << c.scenario; }

class DrawnTraffic : public testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnTraffic, EveryTargetIsAnInstanceAtItsPositionTurnedAndBankedAsItFlies)
{
    encounter_test::EncounterSetup setup = encounter_test::ScenarioSetup(GetParam().scenario);
    setup.scenario += GetParam().extra;
    setup.traceDatarefs = {"quorl/status/fighter/roll_deg"};
    const EncounterRun run = encounter_test::FlyEncounter(setup);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_FALSE(run.frames.empty());

    std::set<int> seen;
    std::map<int, const TracedInstance*> before;  // the previous frame's instance per mode-S id
    double maxFighterRoll = 0.0, turnChecks = 0.0;
    std::set<double> propAngles;
    for (const TracedFrame& frame : run.frames) {
        SCOPED_TRACE("t = " + std::to_string(frame.t));
        std::map<int, const TracedInstance*> now;
        std::size_t missing = 0;
        for (const TracedTarget& target : frame.targets) {
            const TracedInstance* instance = InstanceAt(frame, target);
            const bool isNew = seen.insert(target.modeS).second;
            if (!instance) {
                // Only while the model's object loads, in the frame the aircraft appears.
                EXPECT_TRUE(isNew) << "target " << target.modeS << " has no instance";
                ++missing;
                continue;
            }
            now[target.modeS] = instance;
            EXPECT_EQ(instance->values.at(kGearRatio), 0.0);
            EXPECT_EQ(instance->values.at(kNavLights), 1.0);
            EXPECT_GT(instance->values.at(kThrustRatio), 0.0);
            propAngles.insert(instance->values.at(kPropAngle));
            if (target.ssrMode == kSsrStandby) {
                const double roll = frame.datarefs.at("quorl/status/fighter/roll_deg").at(0);
                EXPECT_NEAR(instance->roll, roll, 0.01);
                maxFighterRoll = std::max(maxFighterRoll, std::fabs(instance->roll));
            } else {
                EXPECT_EQ(instance->roll, 0.0);
            }
            EXPECT_EQ(instance->pitch, 0.0);
            if (const auto previous = before.find(target.modeS); previous != before.end()) {
                const double dx = instance->x - previous->second->x, dz = instance->z - previous->second->z;
                if (std::hypot(dx, dz) > 1.0) {
                    EXPECT_LT(AngleBetween(HeadingOfMove(dx, dz), instance->heading), 2.0)
                        << "target " << target.modeS << " heading " << instance->heading;
                    ++turnChecks;
                }
            }
        }
        // One instance per aircraft, none for an aircraft that is gone.
        EXPECT_EQ(frame.instances.size() + missing, frame.targets.size());
        before = std::move(now);
    }
    EXPECT_GT(turnChecks, 100.0);
    EXPECT_GT(propAngles.size(), 10u) << "propellers turn";
    if (GetParam().fighter) {
        EXPECT_GT(maxFighterRoll, 10.0) << "the fighter's wing rock and break bank the model";
    }
    EXPECT_TRUE(selvara_test::LinesContaining(run.log, "left registered").empty()) << run.log;
    EXPECT_TRUE(selvara_test::LinesContaining(run.log, "error:").empty()) << run.log;
    EXPECT_TRUE(selvara_test::LinesContaining(run.log, "which is not registered").empty()) << run.log;
}

INSTANTIATE_TEST_SUITE_P(WorkedScenarios, DrawnTraffic,
                         testing::Values(DrawnCase{"head-on.txt", "", false},
                                         DrawnCase{"crossing-offset.txt", "", false},
                                         DrawnCase{"manoeuvring.txt", "", false},
                                         DrawnCase{"fighter-intercept.txt", "", true},
                                         DrawnCase{"eight-intruders.txt", "1 command quorl/fighter/activate\n", true}),
                         [](const testing::TestParamInfo<DrawnCase>& param) {
                             std::string name = param.param.scenario.substr(0, param.param.scenario.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

// The engine takes its traffic away at an airport load and, its slots still switched on,
// spawns it afresh at new start points: no instance of before the load is left.
TEST(DrawnTrafficRemoval, AnAirportLoadTakesEveryInstanceAway)
{
    encounter_test::EncounterSetup setup = encounter_test::ScenarioSetup("eight-intruders.txt", 30.0);
    setup.seconds = 30.0;
    setup.scenario += "1 command quorl/fighter/activate\n20 message airport_loaded\n";
    const EncounterRun run = encounter_test::FlyEncounter(setup);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const TracedFrame* last = nullptr;
    const TracedFrame* after = nullptr;
    for (const TracedFrame& frame : run.frames) {
        if (frame.t < 20.0 - 1e-6) last = &frame;
        if (!after && frame.t > 20.0 - 1e-6) after = &frame;
    }
    ASSERT_TRUE(last && after);
    EXPECT_EQ(last->instances.size(), 9u) << "eight intruders and the fighter";
    EXPECT_EQ(after->instances.size(), after->targets.size());
    for (const TracedInstance& old : last->instances)
        for (const TracedInstance& now : after->instances)
            EXPECT_GT(std::hypot(now.x - old.x, now.z - old.z), 100.0) << "an instance from before the load";
    EXPECT_TRUE(selvara_test::LinesContaining(run.log, "left registered").empty()) << run.log;
}

bool IsModel(xpsim::Pixel p)
{
    // The models are shaded grey; the sky is blue and the ground green.
    return std::abs(p.r - p.g) < 6 && std::abs(p.g - p.b) < 8 && p.r > 60;
}

// A screenshot in formation shows the fighter where its hold position puts it: beside the own
// aircraft, ahead and to the left, level with it; the other side of the picture is empty sky.
TEST(DrawnTrafficPicture, TheFighterInFormationIsWhereItsHoldPositionSays)
{
    selvara_test::TempXPlaneRoot pictures("formation-picture");
    const std::filesystem::path shot = pictures.path() / "formation.png";
    encounter_test::EncounterSetup setup = encounter_test::ScenarioSetup("fighter-intercept.txt");
    setup.seconds = 81.0;
    setup.scenario = "1 command quorl/fighter/activate\n80 screenshot \"" + shot.string() + "\"\n";
    setup.traceDatarefs = {"quorl/status/fighter/phase"};
    const EncounterRun run = encounter_test::FlyEncounter(setup);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const TracedFrame* at = nullptr;
    for (const TracedFrame& frame : run.frames)
        if (std::fabs(frame.t - 80.0) < 1e-6) at = &frame;
    ASSERT_NE(at, nullptr);
    ASSERT_EQ(at->datarefs.at("quorl/status/fighter/phase").at(0), 1.0) << "holding formation";
    ASSERT_EQ(at->instances.size(), 1u);

    const xpsim::Image image = xpsim::ReadPng(shot);
    ASSERT_FALSE(image.empty());
    const TracedInstance& fighter = at->instances[0];
    const auto camera = xpsim::OutsideView::FromAircraft({at->ownX, at->ownY, at->ownZ},
                                                         at->ownPsiDeg);
    double x = 0, y = 0;
    ASSERT_TRUE(xpsim::OutsideView::Project(camera, image.width(), image.height(),
                                            {fighter.x, fighter.y, fighter.z}, x, y));
    EXPECT_LT(x, image.width() / 2.0 - 200.0) << "to the left";
    EXPECT_NEAR(y, image.height() / 2.0, 60.0) << "about level with the own aircraft";
    int model = 0, mirrored = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            model += IsModel(image.at(static_cast<int>(x) + dx, static_cast<int>(y) + dy));
            mirrored += IsModel(image.at(image.width() - static_cast<int>(x) + dx, static_cast<int>(y) + dy));
        }
    EXPECT_GT(model, 40) << "the fighter's model at " << x << "," << y;
    EXPECT_EQ(mirrored, 0);
}

}  // namespace
