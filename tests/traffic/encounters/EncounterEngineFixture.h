#pragma once
// The engine in process with our test CSL package and an own aircraft that the stand-in flies
// straight and level (or stands still), frame by frame; settings are written through the
// published datarefs, as any client writes them.
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "HostOptions.h"
#include "OwnShip.h"

// Mode-S ids of the TCAS targets the engine reports this frame.
std::vector<int> ReportedIds();

class EncounterEngineTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Own aircraft for the frames to come; the default cruises east at 8000 ft and 250 kt.
    void startOwn(const xpsim::OwnStart& start = {});
    // Flies the own aircraft and runs the simulator's frames.
    void fly(double seconds);
    void flyUntil(double simTimeSec);
    double now() const { return sim().clock().now(); }
    xpsim::OwnAircraft& ownAircraft() { return own_->aircraft(); }

    static void SetInt(const std::string& name, int value);
    static void SetFloat(const std::string& name, float value);
    static void SetIntAt(const std::string& name, int index, int value);
    static void SetFloatAt(const std::string& name, int index, float value);
    static void SetText(const std::string& name, const std::string& value);
    static int Int(const std::string& name);
    static int IntAt(const std::string& name, int index);
    static float FloatAt(const std::string& name, int index);

    // Intruder 1 switched on with these settings (others as published).
    static void EnableIntruder(float distanceNm, float bearingDeg, float speedKt);

    // Log lines of the engine holding the text.
    static std::vector<std::string> LogLines(const std::string& text);

private:
    std::unique_ptr<xpsim::OwnShip> own_;
};
