/*
 * Rebuilds an aircraft's motion from a flight trace and compares it with the status values
 * published in the same frames. CheckStatus walks the trace in pairs of neighbouring frames, takes
 * velocities from the position differences, and gives published and rebuilt values to a
 * FrameCheck, which appends a line for each disagreement. StatusTraceDatarefs names what has to be
 * traced beforehand; it uses the same Prefix and SpeedName helpers as the check, so the two lists
 * stay in step. A value that was not traced travels as NaN and is reported where it is compared.
 */
#include "StatusCheck.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace encounter_test {
namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerNm = 1852.0;
constexpr double kMpsPerKnot = 1852.0 / 3600.0;
constexpr double kDegPerRad = 180.0 / 3.141592653589793;
constexpr const char* kTargetPhi = "sim/cockpit2/tcas/targets/position/phi";
constexpr double kNotTraced = std::numeric_limits<double>::quiet_NaN();
// A larger step in one frame is a respawn or a moved local frame, not flight.
constexpr double kMaxStepM = 500.0;

std::string Prefix(const StatusSource& source)
{
    return source.fighter ? "quorl/status/fighter/" : "quorl/status/";
}

std::string SpeedName(const StatusSource& source)
{
    return source.fighter ? "speed_kt" : "ground_speed_kt";
}

// Gives NaN for a name that was not traced and for an index outside its values, so callers need no
// check of their own before handing the result to FrameCheck::near.
double Element(const TracedFrame& frame, const std::string& name, int index)
{
    const auto it = frame.datarefs.find(name);
    if (it == frame.datarefs.end() || index < 0 || static_cast<std::size_t>(index) >= it->second.size())
        return kNotTraced;
    return it->second[static_cast<std::size_t>(index)];
}

// remainder brings the difference to the nearest turn, so 359 and 1 are 2 degrees apart and not
// 358.
double AngleBetween(double a, double b)
{
    return std::fabs(std::remainder(a - b, 360.0));
}

// The target and the own aircraft over the last frame, as the trace has them.
struct Motion {
    double eastMps = 0.0, southMps = 0.0, climbMps = 0.0;
    double speedKt() const { return std::hypot(eastMps, southMps) / kMpsPerKnot; }
    // Local z grows to the south, so north is -southMps. atan2 gives -180 to 180; adding 360 and
    // taking fmod turns flight to the west from -90 into 270 and leaves flight to the east at 90.
    double headingDeg() const { return std::fmod(std::atan2(eastMps, -southMps) * kDegPerRad + 360.0, 360.0); }
    // Metres per second to feet per minute: 5.08 m/s is 1000 ft/min.
    double climbFpm() const { return climbMps / kMetresPerFoot * 60.0; }
};

class FrameCheck {
public:
    FrameCheck(const TracedFrame& frame, std::vector<std::string>& out) : frame_(frame), out_(out) {}

    // The comparison is negated so that a NaN from the trace fails too; written as a plain
    // "greater than tolerance" it would pass unnoticed.
    void near(const std::string& name, double published, double traced, double tolerance)
    {
        if (std::isnan(published)) {
            fail(name, "not traced");
        } else if (!(std::fabs(published - traced) <= tolerance)) {
            char text[160];
            std::snprintf(text, sizeof text, "%.3f published, %.3f in the trace", published, traced);
            fail(name, text);
        }
    }

    void holds(const std::string& name, bool ok, const std::string& what)
    {
        if (!ok) fail(name, what);
    }

private:
    void fail(const std::string& name, const std::string& what)
    {
        char t[32];
        std::snprintf(t, sizeof t, "t=%.3f ", frame_.t);
        out_.push_back(t + name + ": " + what);
    }

    // Both are references: a FrameCheck must not outlive its frame or the list it appends to.
    // CheckStatus makes a new one per compared frame.
    const TracedFrame& frame_;
    std::vector<std::string>& out_;
};

}  // namespace

std::vector<std::string> StatusTraceDatarefs(bool fighter)
{
    // Only the fighter flag shapes the names, so the slot does not matter here.
    const StatusSource source{fighter, 0};
    std::vector<std::string> names;
    for (const char* name : {"range_nm", "vertical_sep_ft", "time_to_cpa_sec", "latitude_deg", "longitude_deg",
                             "altitude_ft", "vertical_speed_fpm", "heading_deg", "roll_deg"})
        names.push_back(Prefix(source) + name);
    names.push_back(Prefix(source) + SpeedName(source));
    if (fighter) {
        names.push_back(Prefix(source) + "active");
        names.push_back(Prefix(source) + "phase");
    } else {
        for (const char* name : {"ra_active", "ra_sense", "ta_only_fleeing", "xp_tcas_alert"})
            names.push_back(Prefix(source) + name);
    }
    names.push_back(kTargetPhi);
    return names;
}

std::vector<std::string> CheckStatus(const std::vector<TracedFrame>& frames, int modeS, const StatusSource& source,
                                     int* checked)
{
    std::vector<std::string> out;
    const std::string prefix = Prefix(source);
    // The fighter's values are scalars, read as element 0; an intruder's are arrays indexed by
    // slot.
    const int index = source.fighter ? 0 : source.slot;
    const auto value = [&](const TracedFrame& frame, const std::string& name) {
        return Element(frame, prefix + name, index);
    };
    int compared = 0;
    // Starts at the second frame, as speeds need the one before.
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const TracedFrame& before = frames[k - 1];
        const TracedFrame& frame = frames[k];
        const TracedTarget* was = before.target(modeS);
        const TracedTarget* target = frame.target(modeS);
        if (!was || !target) continue;
        const double dt = frame.t - before.t;
        const double ownStep = std::hypot(frame.ownX - before.ownX, frame.ownZ - before.ownZ);
        const double step = std::hypot(target->x - was->x, target->z - was->z);
        // The negated test drops a zero, negative or NaN time step before dt is used as a divisor.
        if (!(dt > 0.0) || ownStep > kMaxStepM || step > kMaxStepM) continue;
        // The fighter is placed where a new phase begins: no flight to measure in that frame.
        if (source.fighter && value(frame, "phase") != value(before, "phase")) continue;
        // Counts the pairs that passed the skips above. For a fighter the phase has to be traced:
        // NaN differs from itself, so without it the frames are skipped and the count stays 0,
        // which tells an empty result from a real pass.
        ++compared;
        const Motion moved{(target->x - was->x) / dt, (target->z - was->z) / dt, (target->eleM - was->eleM) / dt};
        FrameCheck check(frame, out);

        check.near("latitude_deg", value(frame, "latitude_deg"), target->lat, 5e-5);
        check.near("longitude_deg", value(frame, "longitude_deg"), target->lon, 5e-5);
        check.near("altitude_ft", value(frame, "altitude_ft"), target->eleM / kMetresPerFoot, 10.0);
        check.near("vertical_sep_ft", value(frame, "vertical_sep_ft"),
                   (target->eleM - frame.ownElevM) / kMetresPerFoot, 10.0);
        const double eastM = target->x - frame.ownX;
        const double southM = target->z - frame.ownZ;
        check.near("range_nm", value(frame, "range_nm"), std::hypot(eastM, southM) / kMetresPerNm, 0.01);
        // The tolerance grows with speed: 3 kt plus 1 %, so 6 kt at 300 kt.
        check.near(SpeedName(source), value(frame, SpeedName(source)), moved.speedKt(), 3.0 + 0.01 * moved.speedKt());
        const double heading = value(frame, "heading_deg");
        // At low speed the small steps between frames give no steady direction. The angle between
        // the headings is compared with zero, so crossing north does no harm and an untraced
        // heading stays NaN and is reported.
        if (moved.speedKt() > 50.0)
            check.near("heading_deg", AngleBetween(heading, moved.headingDeg()), 0.0, 1.5);
        check.near("vertical_speed_fpm", value(frame, "vertical_speed_fpm"), moved.climbFpm(), 100.0);
        check.near("roll_deg", value(frame, "roll_deg"), Element(frame, kTargetPhi, target->slot), 0.5);

        // Time to the closest approach over the relative motion, -1 while not closing.
        const double ownTrack = frame.ownHpathDeg / kDegPerRad;
        const double relEast = moved.eastMps - frame.ownGsMps * std::sin(ownTrack);
        // The own velocity to the south is minus ground speed times cosine, hence the plus when it
        // is subtracted.
        const double relSouth = moved.southMps + frame.ownGsMps * std::cos(ownTrack);
        const double range = std::hypot(eastM, southM);
        // The relative velocity along the line of sight, positive while the range shrinks. With
        // the intruder 3000 m east flying west at 150 m/s and the own aircraft flying east at 100
        // m/s it is 250 m/s. The floor of 1 m keeps the division defined when both are in one
        // place.
        const double closure = -(relEast * eastM + relSouth * southM) / std::max(1.0, range);
        // Compared as the closure it implies, which stays well-conditioned near the closest point.
        // The fighter's is the time to its hold position, not to the own aircraft.
        const double tcpa = value(frame, "time_to_cpa_sec");
        if (source.fighter) {
        } else if (closure > 5.0) {
            // An untraced or negative time fails here, and the guard on the next line then avoids
            // a division by zero and a second report. A time of 40 s at 6000 m implies 150 m/s.
            // Between -5 and 5 m/s nothing is compared, as the sign of the closure is not clear
            // there.
            check.holds("time_to_cpa_sec", tcpa > 0.0, std::to_string(tcpa) + " published while closing");
            if (tcpa > 0.0) check.near("time_to_cpa_sec (as closure m/s)", range / tcpa, closure, 1.0 + 0.02 * closure);
        } else if (closure < -5.0) {
            check.near("time_to_cpa_sec", tcpa, -1.0, 0.0);
        }

        // The way it climbs or descends, as its RA or fly-away says.
        const double climbFpm = moved.climbFpm();
        // Flag 1 stands for a climb and 2 for a descent; other values, NaN included, claim no
        // direction and are not checked. Below 300 ft/min the traced motion is too slight to
        // contradict the flag.
        const auto sense = [&](const std::string& name, double flag) {
            if (std::fabs(climbFpm) < 300.0 || !(flag == 1.0 || flag == 2.0)) return;
            check.holds(name, (flag == 1.0) == (climbFpm > 0.0),
                        std::to_string(static_cast<int>(flag)) + " published while it moves at " +
                            std::to_string(static_cast<int>(climbFpm)) + " ft/min");
        };
        if (source.fighter) {
            check.near("active", value(frame, "active"), 1.0, 0.0);
        } else {
            // The sense is compared only while the RA is on.
            if (value(frame, "ra_active") == 1.0) sense("ra_sense", value(frame, "ra_sense"));
            sense("ta_only_fleeing", value(frame, "ta_only_fleeing"));
            // The plug-in reads the alert before the simulator's TCAS runs in the frame.
            check.near("xp_tcas_alert", Element(frame, prefix + "xp_tcas_alert", 0), before.tcasAlert, 0.0);
        }
    }
    if (checked) *checked = compared;
    return out;
}

}  // namespace encounter_test
