#pragma once
// The Intruder page's own prediction of an encounter: a flat, single-precision copy of the
// engine's start-point solve, so the page can show when the closest point will occur, which
// speed meets a wanted time, and where a pass would count as a collision, without sharing
// anything with the engine. It follows the engine's rules: the lateral offset is the miss
// distance, laid across the relative motion on the side the configured direction points to.
// No ImGui here; the page draws what these compute.
#include <array>
#include <limits>
#include <span>

namespace EncounterPreview {

// The window's copy of the engine's sensitivity table: by own elevation, the times to closest
// approach of the TA and the RA and the largest vertical separation of an RA threat.
struct TcasSensitivityRow {
    float upperFt;
    float taTimeSec;
    float raTimeSec;
    float raVerticalFt;
};

class TcasSensitivityTable {
public:
    static constexpr std::array<TcasSensitivityRow, 6> kRows{{
        {2350.0f, 25.0f, 15.0f, 200.0f},
        {5000.0f, 30.0f, 20.0f, 300.0f},
        {10000.0f, 40.0f, 25.0f, 350.0f},
        {20000.0f, 45.0f, 30.0f, 400.0f},
        {42000.0f, 48.0f, 35.0f, 600.0f},
        {std::numeric_limits<float>::infinity(), 48.0f, 35.0f, 700.0f},
    }};

    // The first row whose bound is not below the elevation, the last one above 42000 ft (and
    // for an elevation that is not a number).
    static constexpr const TcasSensitivityRow& rowFor(float elevationFt)
    {
        for (const TcasSensitivityRow& row : kRows) {
            if (row.upperFt >= elevationFt) return row;
        }
        return kRows.back();
    }
};

// The own aircraft as the simulator reports it.
struct OwnAircraft {
    float trueHeadingDeg = 0.0f;
    float groundTrackDeg = 0.0f;  // hpath
    float groundSpeedMps = 0.0f;
};

// An intruder slot's encounter settings, in the datarefs' units.
struct Geometry {
    float bearingDeg = 0.0f;  // relative to the own nose, where the intruder is met
    float rangeNm = 0.0f;     // at the start
    float offsetDirDeg = 0.0f;  // relative to the own track
    float offsetFt = 0.0f;      // miss distance at the closest point; 0 or less: none
};

// When TCAS alerts, and the stretch that pushes the meeting back.
struct Timing {
    // The configured TA-to-RA extension + 1 s when the extension is above 0, else 0: the
    // engine's dwell is what of this the native TA-to-RA interval does not cover.
    float extensionTermSec = 0.0f;
    float taTimeSec = 0.0f;
    float raTimeSec = 0.0f;
};

// The timing at an own elevation for a configured TA-to-RA extension.
Timing TimingAt(float elevationFt, float extendSec);

// The largest TA-to-RA extension an intruder at this speed can fly: the stretch slows it
// while the TA is active, and it is never asked to fly below 100 kt.
float ExtensionMaximumSec(const TcasSensitivityRow& row, float speedKt);

// The prediction for one geometry, own flight and timing at any intruder speed: what does not
// depend on the speed (the tracks' directions, the side the offset is wanted on, the dwell) is
// worked out once, so a sweep over speeds costs little more than its square roots.
class EncounterPrediction {
public:
    // Flat, in metres or metres a second.
    struct Vector {
        float x = 0.0f;  // east
        float z = 0.0f;  // south
    };

    EncounterPrediction(const Geometry& geometry, const OwnAircraft& own, const Timing& timing);

    // Seconds from now to the closest point, for an intruder at this ground speed.
    float secondsAt(float intruderSpeedKt) const;

private:
    float timeSpeedMps_;
    float targetRangeM_;
    float offsetM_;
    float dwellSec_;
    Vector ownVelocity_;
    Vector intruderDirection_;
    Vector wantedOffsetDirection_;
};

// Seconds from now to the closest point, for an intruder at this ground speed.
float PredictEncounterTime(const Geometry& geometry, const OwnAircraft& own, float intruderSpeedKt,
                           const Timing& timing);

// The intruder ground speed between lowKt and highKt at which the prediction equals the
// target; without a speed that reaches it, the sampled speed that comes closest.
float SolveSpeedForEncounterTime(float targetSec, const Geometry& geometry, const OwnAircraft& own, float lowKt,
                                 float highKt, const Timing& timing);

// The smallest and largest predicted time over the speeds the page offers (100 to 550 kt).
struct TimeRange {
    float minimumSec = 0.0f;
    float maximumSec = 0.0f;
};
TimeRange EncounterTimeRange(const Geometry& geometry, const OwnAircraft& own, const Timing& timing);

// EncounterTimeRange of the last inputs, worked out again only when one of them changes (to
// the bit): a page asks for it every frame, and the settings and the own aircraft's steady
// flight seldom change from one frame to the next.
class TimeRangeMemo {
public:
    const TimeRange& at(const Geometry& geometry, const OwnAircraft& own, const Timing& timing);

private:
    bool valid_ = false;
    Geometry geometry_;
    OwnAircraft own_;
    Timing timing_;
    TimeRange range_;
};

// Per direction (entry i for i × 360 / count degrees from the own track), the largest
// lateral offset at which the planned pass comes within `radiusFt` of the own aircraft, at
// most `capFt`. The offset is the miss distance whatever its direction, so every direction
// holds the radius.
void ComputeCollisionRegion(std::span<float> region, float radiusFt, float capFt);

// The region's limit in an offset direction (degrees, any sign), interpolated between the
// two neighbouring entries; 0 for an empty region.
float CollisionLimitAt(std::span<const float> region, float offsetDirDeg);

// Whether the configured pass would count as a collision, and the region the offset dial
// shades. Without collision detection, or with the altitude offset beyond the vertical
// limit, there is no region and no collision.
struct CollisionPreview {
    static constexpr int kDirections = 90;
    static constexpr float kCapFt = 1000.0f;

    std::array<float, kDirections> entries{};
    bool hasRegion = false;
    bool likely = false;

    std::span<const float> region() const { return hasRegion ? std::span<const float>(entries) : std::span<const float>(); }
};
CollisionPreview PreviewCollision(bool detect, float altitudeOffsetFt, float offsetDirDeg, float offsetFt,
                                  float horizontalLimitFt, float verticalLimitFt);

}  // namespace EncounterPreview
