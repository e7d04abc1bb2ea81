// TCAS II threat detection as the stand-in simulator runs it: sensitivity
// level from own altitude, TA and RA by range tau with DMOD and by vertical
// separation or vertical tau, and an advisory that ends only once its tests
// have failed for a hold time. Sense, strength and the hysteresis of the
// sensitivity level's altitude bands are not modelled.
#pragma once

#include "model/Vec3.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace xpsim {

enum class AdvisoryLevel { None, TA, RA };
std::string_view ToString(AdvisoryLevel level);

struct SensitivityLevel {
    int level = 1;
    bool ta = false;  // TAs possible at this level
    bool ra = false;  // RAs possible at this level
    double taTauS = 0.0, taDmodNm = 0.0, taZthrFt = 0.0;
    double raTauS = 0.0, raDmodNm = 0.0, raZthrFt = 0.0, alimFt = 0.0;
};

// SL1 below 5 ft AGL (on the ground), SL2 below 1000 ft AGL, SL3 up to and
// including 2350 ft AGL, above that by pressure altitude with inclusive upper
// bounds (5000, 10000, 20000, 42000 ft), the same bands as the traffic
// engine's table.
SensitivityLevel SelectSensitivityLevel(double aglFt, double pressureAltFt);

struct TcasOwnState {
    Vec3 position;       // local metres
    Vec3 velocity;       // local m/s; y is the vertical speed
    double aglM = 0.0;
    double pressureAltFt = 0.0;
};

struct TcasTargetReport {
    int slot = 0;
    int modeS = 0;
    int ssrMode = 0;
    Vec3 position;  // local metres
    // What the writer reported in vx, vy, vz (local m/s). Without it the rates
    // come from the positions alone.
    std::optional<Vec3> velocity;
};

// A target whose reported velocity is not how it moved since the last frame.
struct VelocityMismatch {
    double t = 0.0;
    int slot = 0;
    int modeS = 0;
    Vec3 reported;
    Vec3 moved;  // local m/s, from the positions
};

struct TcasEvent {
    double t = 0.0;
    int modeS = 0;
    AdvisoryLevel kind = AdvisoryLevel::TA;  // TA or RA
    bool start = true;                       // false: the advisory ended
    friend bool operator==(const TcasEvent&, const TcasEvent&) = default;
};

struct TcasAdvisory {
    int slot = 0;
    int modeS = 0;
    AdvisoryLevel level = AdvisoryLevel::None;
};

class TcasModel {
public:
    // Targets lower than this above own ground count as on the ground.
    static constexpr double kTargetGroundAglFt = 380.0;
    static constexpr double kOwnGroundAglFt = 5.0;
    // A larger move in one frame is a new target, not a fast one.
    static constexpr double kMaxJumpM = 2000.0;
    // A reported velocity further than this from the movement (plus a share of
    // the speed, for rounding of float positions) is wrong.
    static constexpr double kVelocityToleranceMps = 1.5;
    static constexpr double kVelocityToleranceShare = 0.05;
    // Clear of conflict comes only when an advisory's tests have failed in
    // every frame for this long. A hold rather than a margin: the tests compare
    // quantities that wobble from frame to frame in units of their own. The
    // closure c = -(s.v)/r comes from positions written as floats, so the
    // modified tau (r^2 - DMOD^2)/(r c) of a steady encounter jitters by a few
    // hundredths of a second about TAU; a level intruder's |h| sits on ZTHR
    // with its altitude's rounding. A margin would need a size for each test
    // and geometry (seconds of tau, feet of ZTHR); one hold covers them all,
    // delays no start, and moves the end of a real advisory by one second,
    // small beside the TA and RA taus of 15 to 48 s. An advisory the target
    // can no longer have (gone, on the ground, no longer reporting, own
    // sensitivity level without it) ends at once.
    static constexpr double kClearHoldS = 1.0;

    // Runs the threat tests for one frame and returns the advisory starts and
    // ends it caused, in the order: targets as listed (TA start before RA
    // start, RA end before TA end), then vanished targets by mode-S id. An
    // advisory ends in the first frame kClearHoldS after its tests began to
    // fail without a frame passing in between.
    // Target velocities are the reported ones where the report has them, else
    // they come from successive positions of the same mode-S id; either way a
    // new target raises nothing until its second sample. A reported velocity
    // that disagrees with the movement since the last frame is listed in
    // velocityMismatches() (not on the first frame after remapPositions, when
    // a writer's velocity may still span the move). Altitudes are
    // local y corrected for the earth's curvature around the frame origin, so
    // that aircraft at one altitude far apart compare level. A mode-S id
    // listed twice in one frame counts once (first entry).
    std::vector<TcasEvent> update(double t, const TcasOwnState& own, std::span<const TcasTargetReport> targets);

    // Every target of the last frame in listed order, None included.
    const std::vector<TcasAdvisory>& advisories() const { return advisories_; }
    AdvisoryLevel level(int modeS) const;
    bool alertActive() const;
    // This frame's targets whose reported velocity disagrees with their movement.
    const std::vector<VelocityMismatch>& velocityMismatches() const { return mismatches_; }
    const SensitivityLevel& sensitivity() const { return sensitivity_; }

    // After the host moves the local frame's origin: converts the stored
    // target positions so that derived velocities stay continuous.
    void remapPositions(const std::function<Vec3(const Vec3&)>& oldToNew);

private:
    struct Track {
        Vec3 position;
        double altM = 0.0;
        double t = 0.0;
        std::optional<Vec3> velocity;  // x, z horizontal; y is the altitude rate
        std::optional<Vec3> moved;     // local velocity from the last two positions
        bool ta = false;
        bool ra = false;
        bool seen = false;
        // Since when the tests of the advisory held have failed in every frame.
        std::optional<double> taFailingSince;
        std::optional<double> raFailingSince;
    };

    // What the threat tests say of a target in one frame: the highest
    // advisory they pass, and the highest it can have at all.
    struct Assessment {
        AdvisoryLevel passed = AdvisoryLevel::None;
        AdvisoryLevel possible = AdvisoryLevel::None;
    };

    void observe(Track& track, bool isNew, double t, const TcasTargetReport& report);
    void checkVelocity(const Track& track, double t, const TcasTargetReport& report);
    Assessment assess(const Track& track, int ssrMode, const TcasOwnState& own, double ownAltM) const;
    // The advisory the track holds after this frame's tests, with the hold applied.
    static AdvisoryLevel held(Track& track, const Assessment& now, double t);
    static void transition(Track& track, AdvisoryLevel level, double t, int modeS, std::vector<TcasEvent>& events);

    std::map<int, Track> tracks_;
    std::vector<TcasAdvisory> advisories_;
    std::vector<VelocityMismatch> mismatches_;
    bool remapped_ = false;
    SensitivityLevel sensitivity_;
    std::optional<double> lastT_;
};

}  // namespace xpsim
