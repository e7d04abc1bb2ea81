/*
 * Decides, frame by frame, which traffic raises a TA or RA and reports each start and end as an
 * event. For a target, update() refreshes its track in observe(), compares reported with actual
 * movement in checkVelocity(), runs the threat tests in assess(), applies the end delay in held()
 * and turns the change into events in transition(). Tracks persist between frames, keyed by mode-S
 * id, and carry the last sample, the derived velocity and the advisory flags. Those steps must
 * keep their order, because each reads what earlier ones stored in the track.
 */
#include "model/TcasModel.h"

#include "model/Units.h"

#include <cmath>
#include <limits>

namespace xpsim {
namespace {

// Altitudes, ZTHR and alim are in feet, DMOD in nautical miles and tau in seconds. Rows must
// ascend by upperFt, because the first row whose bound is not exceeded wins: exactly 10000 ft is
// still level 5.
struct Band {
    double upperFt;
    int level;
    double taTau, taDmod, taZthr, raTau, raDmod, raZthr, alim;
};

// Pressure-altitude bands above 2350 ft AGL; the last row is level 7 above 42000 ft.
constexpr Band kPressureBands[] = {
    {5000.0, 4, 30, 0.48, 850, 20, 0.35, 600, 300},
    {10000.0, 5, 40, 0.75, 850, 25, 0.55, 600, 350},
    {20000.0, 6, 45, 1.00, 850, 30, 0.80, 600, 400},
    {42000.0, 7, 48, 1.30, 850, 35, 1.10, 700, 600},
    {std::numeric_limits<double>::infinity(), 7, 48, 1.30, 1200, 35, 1.10, 800, 700},
};
constexpr Band kSl3 = {2350.0, 3, 25, 0.33, 850, 15, 0.20, 600, 300};

SensitivityLevel FromBand(const Band& b) {
    return {b.level, true, true, b.taTau, b.taDmod, b.taZthr, b.raTau, b.raDmod, b.raZthr, b.alim};
}

// Mode 6 counts here but not in ReportsForRa, so such a target can reach a TA at most.
bool ReportsForTa(int ssrMode) { return ssrMode == 3 || ssrMode == 5 || ssrMode == 6 || ssrMode == 7; }
bool ReportsForRa(int ssrMode) { return ssrMode == 3 || ssrMode == 5 || ssrMode == 7; }

// Height above the sphere through the frame origin, to second order: a level
// aircraft 10 nm from the origin sits about 27 m below the tangent plane.
double CorrectedAltitude(const Vec3& p) { return p.y + (p.x * p.x + p.z * p.z) / (2.0 * kSphereRadiusM); }
// Its rate for a local velocity v at p.
double CorrectedAltitudeRate(const Vec3& p, const Vec3& v) {
    // Time derivative of the altitude correction. At 18520 m from the origin, flying outward at
    // 200 m/s, it adds 0.58 m/s, which cancels the apparent sink of a level aircraft.
    return v.y + (p.x * v.x + p.z * v.z) / kSphereRadiusM;
}

// Compares modified tau with the limit. With r = 9260 m, DMOD = 1852 m and a closure of 200 m/s it
// is 44.4 s, which passes a 45 s limit although plain r / closure, 46.3 s, would not.
bool HorizontalPass(const Vec3& s, const Vec3& v, double dmodM, double tauS) {
    const double r = std::hypot(s.x, s.z);
    // Also keeps r = 0 away from the divisions below.
    if (r <= dmodM) return true;
    const double closure = -(s.x * v.x + s.z * v.z) / r;
    if (!(closure > 0.0)) return false;
    return (r * r - dmodM * dmodM) / (r * closure) <= tauS;
}

// A target 600 m above and closing at 20 m/s gives tau = 30 s, enough for a 30 s limit but not for
// 20 s. A negative tau means the two are separating vertically.
bool VerticalPass(double h, double hdot, double zthrM, double tauS) {
    if (std::abs(h) <= zthrM) return true;
    if (hdot == 0.0) return false;
    const double tau = -h / hdot;
    return tau >= 0.0 && tau <= tauS;
}

}  // namespace

std::string_view ToString(AdvisoryLevel level) {
    switch (level) {
        case AdvisoryLevel::TA: return "TA";
        case AdvisoryLevel::RA: return "RA";
        case AdvisoryLevel::None: break;
    }
    return "None";
}

SensitivityLevel SelectSensitivityLevel(double aglFt, double pressureAltFt) {
    if (aglFt < TcasModel::kOwnGroundAglFt) return {};
    // The RA flag and RA thresholds keep their defaults here, so level 2 can give TAs only.
    if (aglFt < 1000.0) {
        SensitivityLevel sl;
        sl.level = 2;
        sl.ta = true;
        sl.taTauS = 20;
        sl.taDmodNm = 0.30;
        sl.taZthrFt = 850;
        return sl;
    }
    // Height above ground takes precedence: at 2000 ft AGL and 8000 ft pressure altitude the
    // result is level 3, not 5.
    if (aglFt <= kSl3.upperFt) return FromBand(kSl3);
    for (const Band& band : kPressureBands) {
        if (pressureAltFt <= band.upperFt) return FromBand(band);
    }
    // Reached only when the pressure altitude is NaN, since the infinite bound of the last row
    // accepts every other value.
    return FromBand(kPressureBands[std::size(kPressureBands) - 1]);
}

std::vector<TcasEvent> TcasModel::update(double t, const TcasOwnState& own,
                                         std::span<const TcasTargetReport> targets) {
    if (lastT_ && t < *lastT_) {
        // Time ran back (a reset): old samples say nothing about speed now.
        for (auto& [id, track] : tracks_) track.velocity.reset();
    }
    lastT_ = t;
    sensitivity_ = SelectSensitivityLevel(own.aglM / kMetresPerFoot, own.pressureAltFt);
    const double ownAltM = CorrectedAltitude(own.position);

    std::vector<TcasEvent> events;
    advisories_.clear();
    mismatches_.clear();
    for (auto& [id, track] : tracks_) track.seen = false;

    for (const TcasTargetReport& report : targets) {
        auto [it, isNew] = tracks_.try_emplace(report.modeS);
        Track& track = it->second;
        // A repeated id must not be observed again: its second entry would overwrite the stored
        // sample within the same frame.
        if (track.seen) continue;
        observe(track, isNew, t, report);
        checkVelocity(track, t, report);
        // held() needs the ta and ra flags of the previous frame, so it runs before transition()
        // overwrites them.
        const AdvisoryLevel level = held(track, assess(track, report.ssrMode, own, ownAltM), t);
        transition(track, level, t, report.modeS, events);
        advisories_.push_back({report.slot, report.modeS, level});
    }

    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // A vanished target skips held(), so its advisories end without the delay. The events must
        // be made before the erase destroys the flags.
        transition(it->second, AdvisoryLevel::None, t, it->first, events);
        it = tracks_.erase(it);
    }
    // Cleared after the target loop, so that the velocity check is suppressed for every target of
    // exactly one update.
    remapped_ = false;
    return events;
}

void TcasModel::observe(Track& track, bool isNew, double t, const TcasTargetReport& report) {
    const double altM = CorrectedAltitude(report.position);
    // A new track still has a default position at the origin, so its distance to the report means
    // nothing. After a jump the velocity is empty, which makes assess() return nothing possible
    // and ends a running advisory at once.
    const bool jumped = !isNew && (report.position - track.position).length() > kMaxJumpM;
    if (isNew || jumped) {
        track.velocity.reset();
        track.moved.reset();
    } else if (t > track.t) {
        const double dt = t - track.t;
        // moved keeps the raw local y rate, for comparison with the report, while velocity.y uses
        // the corrected altitude that the vertical test needs.
        track.moved = (report.position - track.position) * (1.0 / dt);
        track.velocity = Vec3{track.moved->x, (altM - track.altM) / dt, track.moved->z};
    }
    // The reported rates stand for the derived ones once there are two samples.
    if (track.velocity && report.velocity) {
        track.velocity = Vec3{report.velocity->x, CorrectedAltitudeRate(report.position, *report.velocity),
                              report.velocity->z};
    }
    // With no time step (a paused simulator) the last velocity stands.
    track.position = report.position;
    track.altM = altM;
    track.t = t;
    track.seen = true;
}

void TcasModel::checkVelocity(const Track& track, double t, const TcasTargetReport& report) {
    if (!report.velocity || !track.moved || remapped_) return;
    const double off = (*report.velocity - *track.moved).length();
    // The tolerance grows with speed: at 200 m/s of movement it is 1.5 + 10 = 11.5 m/s.
    if (off <= kVelocityToleranceMps + kVelocityToleranceShare * track.moved->length()) return;
    mismatches_.push_back({t, report.slot, report.modeS, *report.velocity, *track.moved});
}

TcasModel::Assessment TcasModel::assess(const Track& track, int ssrMode, const TcasOwnState& own,
                                        double ownAltM) const {
    const SensitivityLevel& sl = sensitivity_;
    if (!sl.ta || !ReportsForTa(ssrMode) || !track.velocity) return {};
    // Own corrected altitude less own AGL is the ground level under own aircraft. With 1000 m and
    // 300 m that is 700 m, so a target at 800 m is 100 m up, below the 380 ft (115.8 m) limit, and
    // is ignored.
    const double targetAglM = track.altM - (ownAltM - own.aglM);
    if (targetAglM < kTargetGroundAglFt * kMetresPerFoot) return {};

    const Vec3 s = track.position - own.position;
    const Vec3 v = *track.velocity - own.velocity;
    const double h = track.altM - ownAltM;
    const double hdot = track.velocity->y - own.velocity.y;

    Assessment result;
    // Kept apart from passed so that held() can tell a failed test, which is delayed, from an
    // advisory that is ruled out, which is not.
    result.possible = sl.ra && ReportsForRa(ssrMode) ? AdvisoryLevel::RA : AdvisoryLevel::TA;
    if (result.possible == AdvisoryLevel::RA && HorizontalPass(s, v, sl.raDmodNm * kMetresPerNm, sl.raTauS) &&
        VerticalPass(h, hdot, sl.raZthrFt * kMetresPerFoot, sl.raTauS)) {
        result.passed = AdvisoryLevel::RA;
    } else if (HorizontalPass(s, v, sl.taDmodNm * kMetresPerNm, sl.taTauS) &&
               VerticalPass(h, hdot, sl.taZthrFt * kMetresPerFoot, sl.taTauS)) {
        result.passed = AdvisoryLevel::TA;
    }
    return result;
}

AdvisoryLevel TcasModel::held(Track& track, const Assessment& now, double t) {
    // Whether an advisory of this level goes on: its tests pass, or it is held and may
    // still be had, and its tests have not yet failed for the whole hold.
    const auto keeps = [&](AdvisoryLevel level, bool holding, std::optional<double>& failingSince) {
        // Relies on the enum order None, TA, RA: passing the RA tests also keeps the TA.
        if (now.passed >= level) {
            failingSince.reset();
            return true;
        }
        if (!holding || now.possible < level) {
            failingSince.reset();
            return false;
        }
        // Only the first failing frame sets the time. Failing from t = 10.0, the advisory still
        // stands at 10.9 and ends at 11.0; one pass in between starts the count afresh.
        if (!failingSince) failingSince = t;
        // A frame's time is a sum of steps: a microsecond's slack ends a hold of 1 s on the
        // frame that comes 1 s later.
        if (t - *failingSince < kClearHoldS - 1e-6) return true;
        failingSince.reset();
        return false;
    };
    const bool ra = keeps(AdvisoryLevel::RA, track.ra, track.raFailingSince);
    // keeps() stands left of the || so that it runs, and updates the TA failure time, even while
    // an RA is held.
    const bool ta = keeps(AdvisoryLevel::TA, track.ta, track.taFailingSince) || ra;
    return ra ? AdvisoryLevel::RA : ta ? AdvisoryLevel::TA : AdvisoryLevel::None;
}

// An RA always carries a TA with it: the TA starts first and ends last.
void TcasModel::transition(Track& track, AdvisoryLevel level, double t, int modeS, std::vector<TcasEvent>& events) {
    const bool ra = level == AdvisoryLevel::RA;
    const bool ta = level != AdvisoryLevel::None;
    if (ta && !track.ta) events.push_back({t, modeS, AdvisoryLevel::TA, true});
    if (ra && !track.ra) events.push_back({t, modeS, AdvisoryLevel::RA, true});
    if (!ra && track.ra) events.push_back({t, modeS, AdvisoryLevel::RA, false});
    if (!ta && track.ta) events.push_back({t, modeS, AdvisoryLevel::TA, false});
    // Stored last, because the four comparisons above need the previous flags.
    track.ta = ta;
    track.ra = ra;
}

AdvisoryLevel TcasModel::level(int modeS) const {
    const auto it = tracks_.find(modeS);
    if (it == tracks_.end()) return AdvisoryLevel::None;
    return it->second.ra ? AdvisoryLevel::RA : it->second.ta ? AdvisoryLevel::TA : AdvisoryLevel::None;
}

bool TcasModel::alertActive() const {
    for (const auto& [id, track] : tracks_) {
        // Checking ta is enough, since transition() sets it for an RA too.
        if (track.ta) return true;
    }
    return false;
}

void TcasModel::remapPositions(const std::function<Vec3(const Vec3&)>& oldToNew) {
    remapped_ = true;
    for (auto& [id, track] : tracks_) {
        track.position = oldToNew(track.position);
        // The curvature correction depends on the distance from the origin, so an altitude kept
        // from the old frame would show up as a false vertical rate in the next observe().
        track.altM = CorrectedAltitude(track.position);
    }
}

}  // namespace xpsim
