/*
 * Runs the engine inside the test process and drives it frame by frame with a simulated own
 * aircraft. SetUp installs the CSL package before starting the kit and then creates the aircraft;
 * fly() and flyUntil() advance both together. Settings and readings go through the XPLM data
 * access calls, by name, so tests use the same route as an outside client.
 */
#include "EncounterEngineFixture.h"

#include "XPLMDataAccess.h"
#include "support/TextFiles.h"

namespace {

XPLMDataRef Find(const std::string& name)
{
    // Looked up afresh on each call, so no handle is kept from one test to the next. An unknown
    // name fails the test but does not stop it.
    XPLMDataRef ref = XPLMFindDataRef(name.c_str());
    EXPECT_NE(ref, nullptr) << name;
    return ref;
}

}  // namespace

void EncounterEngineTest::SetUp()
{
    EngineTest::SetUp();
    InstallTestCsl(pluginFolder() / "CSL");
    startKit();
    startOwn();
}

void EncounterEngineTest::TearDown()
{
    // The aircraft was built on sim(), so it goes before the base class tears down.
    own_.reset();
    EngineTest::TearDown();
}

void EncounterEngineTest::startOwn(const xpsim::OwnStart& start)
{
    // Calling this again in a test replaces the aircraft.
    own_ = std::make_unique<xpsim::OwnShip>(sim(), start, 0.0);
}

void EncounterEngineTest::fly(double seconds)
{
    flyUntil(now() + seconds);
}

void EncounterEngineTest::flyUntil(double simTimeSec)
{
    const double step = sim().clock().step();
    // The half step absorbs rounding in the clock: with steps of 0.05 s and a target of 1 s, a
    // clock at 0.9999999 runs no extra frame. A target already passed runs none.
    while (now() + step / 2 < simTimeSec) {
        // Move, publish, then run the frame, so that the engine sees the position belonging to it.
        own_->step(step);
        own_->publish();
        sim().runFrame();
    }
}

void EncounterEngineTest::SetInt(const std::string& name, int value) { XPLMSetDatai(Find(name), value); }
void EncounterEngineTest::SetFloat(const std::string& name, float value) { XPLMSetDataf(Find(name), value); }
void EncounterEngineTest::SetIntAt(const std::string& name, int index, int value)
{
    XPLMSetDatavi(Find(name), &value, index, 1);
}
void EncounterEngineTest::SetFloatAt(const std::string& name, int index, float value)
{
    XPLMSetDatavf(Find(name), &value, index, 1);
}
void EncounterEngineTest::SetText(const std::string& name, const std::string& value)
{
    // Writes the characters without a terminating zero; the const_cast is there because the XPLM
    // call takes a non-const pointer.
    XPLMSetDatab(Find(name), const_cast<char*>(value.data()), 0, static_cast<int>(value.size()));
}
int EncounterEngineTest::Int(const std::string& name) { return XPLMGetDatai(Find(name)); }
int EncounterEngineTest::IntAt(const std::string& name, int index)
{
    int value = 0;
    XPLMGetDatavi(Find(name), &value, index, 1);
    return value;
}
float EncounterEngineTest::FloatAt(const std::string& name, int index)
{
    float value = 0.0f;
    XPLMGetDatavf(Find(name), &value, index, 1);
    return value;
}

void EncounterEngineTest::EnableIntruder(float distanceNm, float bearingDeg, float speedKt)
{
    SetFloatAt("quorl/config/distance_nm", 0, distanceNm);
    SetFloatAt("quorl/config/bearing_deg", 0, bearingDeg);
    SetFloatAt("quorl/config/speed_kt", 0, speedKt);
    // Switched on last, with the geometry already in place.
    SetIntAt("quorl/config/enabled", 0, 1);
}

std::vector<int> ReportedIds()
{
    std::vector<int> ids;
    auto& sim = xpsim::Simulator::instance();
    for (int slot : sim.simData().activeTargetSlots()) ids.push_back(sim.simData().targets.modeS[slot]);
    return ids;
}

std::vector<std::string> EncounterEngineTest::LogLines(const std::string& text)
{
    return selvara_test::LinesContaining(xplaneLog(), text);
}
