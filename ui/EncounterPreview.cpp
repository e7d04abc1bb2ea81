/*
 * Predicts, on a flat plane, how long an intruder takes to reach its closest point, and searches
 * that prediction backwards for the speed that gives a wanted time. EncounterPrediction converts
 * the settings to metres and unit directions once, then secondsAt iterates for one speed. The
 * single prediction, the speed search and the time range all go through secondsAt, so they agree
 * with one another, and TimeRangeMemo keeps the last range beside the inputs it came from. The
 * collision functions share no state with the timing: one fills a table of limits by direction,
 * another interpolates in it.
 */
#include "EncounterPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace EncounterPreview {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kMpsPerKnot = 0.5144445f;
constexpr float kMetresPerFoot = 0.3048f;
constexpr float kMetresPerNm = 1852.0f;
constexpr float kMinTrackSpeedMps = 5.0f;
constexpr float kMinIntruderSpeedKt = 1.0f;
// A tenth of a nautical mile: secondsAt stops once its start range is this close to the wanted
// one.
constexpr float kRangeToleranceM = 185.2f;
constexpr int kMaxEvaluations = 10;
// Below this relative speed the offset keeps its configured direction, as in the engine.
constexpr float kMinRelativeSpeedMps = 0.1f;
constexpr int kSpeedSamples = 44;
constexpr int kBisections = 30;
constexpr float kLowestSpeedKt = 100.0f;
constexpr float kHighestSpeedKt = 550.0f;

using Vec = EncounterPrediction::Vector;

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.z - b.z}; }
Vec operator*(Vec a, float k) { return {a.x * k, a.z * k}; }
float Length(Vec a) { return std::sqrt(a.x * a.x + a.z * a.z); }

// Unit vector with x east and z south, hence the minus: bearing 0 gives (0, -1), north, and 90
// gives (1, 0), east.
Vec Direction(float bearingDeg)
{
    const float a = bearingDeg * kDegToRad;
    return {std::sin(a), -std::cos(a)};
}

// The offset across the relative motion, on the side of `wanted`.
Vec ClosestPointOffset(float offsetM, Vec wanted, Vec relative)
{
    const float speed = Length(relative);
    // Negated so that a speed that is not a number also leaves here, before the division.
    if (!(speed > kMinRelativeSpeedMps)) return wanted * offsetM;
    Vec across{-relative.z / speed, relative.x / speed};
    if (across.x * wanted.x + across.z * wanted.z < 0.0f) across = across * -1.0f;
    return across * offsetM;
}

// The part of the extension term that the native interval leaves over: with TA 45 s and RA 30 s, a
// 20 s extension gives 21 - 15 = 6 s, and a 10 s one gives 0.
float DwellSec(const Timing& timing)
{
    if (!(timing.extensionTermSec > 0.0f)) return 0.0f;
    return std::max(0.0f, timing.extensionTermSec - std::max(timing.taTimeSec - timing.raTimeSec, 0.0f));
}

}  // namespace

Timing TimingAt(float elevationFt, float extendSec)
{
    const TcasSensitivityRow& row = TcasSensitivityTable::rowFor(elevationFt);
    return {extendSec > 0.0f ? extendSec + 1.0f : 0.0f, row.taTimeSec, row.raTimeSec};
}

float ExtensionMaximumSec(const TcasSensitivityRow& row, float speedKt)
{
    // Flying from one second after the TA to one second before the RA at a speed that falls
    // to 100 kt stretches that interval by this factor.
    const float ta = row.taTimeSec - 1.0f;
    const float ra = row.raTimeSec + 1.0f;
    // For TA 45 s, RA 30 s and 300 kt: (44 - 31) × (1 + ln(1/3) / ln(31/44)), about 53.8 s. At 100
    // kt or less there is no speed to give up, so the native interval less one second is returned
    // instead.
    if (ta - ra > 0.0f && speedKt > kLowestSpeedKt)
        return (ta - ra) * (1.0f + std::log(kLowestSpeedKt / speedKt) / std::log(ra / ta));
    return std::max(row.taTimeSec - row.raTimeSec, 0.0f) - 1.0f;
}

EncounterPrediction::EncounterPrediction(const Geometry& geometry, const OwnAircraft& own, const Timing& timing)
{
    const float g = own.groundSpeedMps;
    // At 5 m/s or less the heading stands in for the ground track. The divisor timeSpeedMps_ is
    // floored at the same speed, but ownVelocity_ keeps the real one, so a parked aircraft stays
    // put.
    const float track = g > kMinTrackSpeedMps ? own.groundTrackDeg : own.trueHeadingDeg;
    timeSpeedMps_ = std::max(kMinTrackSpeedMps, g);
    targetRangeM_ = geometry.rangeNm * kMetresPerNm;
    offsetM_ = geometry.offsetFt * kMetresPerFoot;
    dwellSec_ = DwellSec(timing);
    ownVelocity_ = Direction(track) * g;
    // The intruder flies away from the bearing it is met on: heading 90 and bearing 0 give 270, a
    // head-on pass flying west.
    intruderDirection_ = Direction(geometry.bearingDeg + own.trueHeadingDeg + 180.0f);
    wantedOffsetDirection_ = Direction(geometry.offsetDirDeg + track);
}

float EncounterPrediction::secondsAt(float intruderSpeedKt) const
{
    const float v = std::max(kMinIntruderSpeedKt, intruderSpeedKt) * kMpsPerKnot;
    const Vec intruderVelocity = intruderDirection_ * v;
    const Vec offset = offsetM_ > 0.0f
        ? ClosestPointOffset(offsetM_, wantedOffsetDirection_, intruderVelocity - ownVelocity_)
        : Vec{};
    // Where the intruder starts, relative to the own aircraft now, for a meeting after T:
    // the own position then, plus the offset, back along the intruder's track.
    const Vec perSecond = ownVelocity_ - intruderVelocity;

    // Guess a distance, turn it into a time, and rescale by wanted over resulting range. Head-on
    // at 100 m/s each from 18520 m without offset, the first 185.2 s gives 37040 m, so the
    // distance halves and 92.6 s fits. An offset breaks this proportion and can take more rounds;
    // after the last one the latest time stands.
    float distance = targetRangeM_;
    float meetTime = 0.0f;
    for (int evaluation = 0; evaluation < kMaxEvaluations; ++evaluation) {
        meetTime = distance / timeSpeedMps_;
        const float range = Length(perSecond * meetTime + offset);
        // A range under 1 m, as when both fly the same velocity without offset, must stop here,
        // since the next line divides by it.
        if (!(range >= 1.0f) || std::fabs(range - targetRangeM_) <= kRangeToleranceM) break;
        distance *= targetRangeM_ / range;
    }
    return meetTime + dwellSec_;
}

float PredictEncounterTime(const Geometry& geometry, const OwnAircraft& own, float intruderSpeedKt,
                           const Timing& timing)
{
    return EncounterPrediction(geometry, own, timing).secondsAt(intruderSpeedKt);
}

float SolveSpeedForEncounterTime(float targetSec, const Geometry& geometry, const OwnAircraft& own, float lowKt,
                                 float highKt, const Timing& timing)
{
    const EncounterPrediction prediction(geometry, own, timing);
    const auto predict = [&](float speedKt) { return prediction.secondsAt(speedKt); };
    float previousSpeed = lowKt;
    float previousError = predict(lowKt) - targetSec;
    float bestSpeed = lowKt;
    float bestError = std::fabs(previousError);
    for (int i = 1; i <= kSpeedSamples; ++i) {
        const float speed = lowKt + float(i) * (highKt - lowKt) / float(kSpeedSamples);
        const float error = predict(speed) - targetSec;
        // The first bracket from lowKt upwards wins when several speeds fit. An exact hit on the
        // previous sample shows no sign change of its own, hence the separate test; the halving
        // then closes in on that sample.
        if (previousError == 0.0f || (previousError < 0.0f) != (error < 0.0f)) {
            const bool falling = previousError > error;
            float lower = previousSpeed;
            float upper = speed;
            for (int halving = 0; halving < kBisections; ++halving) {
                const float middle = 0.5f * (lower + upper);
                const float e = predict(middle);
                // With times falling as speed rises, a time still above the target means the
                // answer lies faster, so the lower end moves up; with rising times it is the
                // reverse.
                if (falling == (e > targetSec))
                    lower = middle;
                else
                    upper = middle;
            }
            return 0.5f * (lower + upper);
        }
        if (std::fabs(error) < bestError) {
            bestError = std::fabs(error);
            bestSpeed = speed;
        }
        previousSpeed = speed;
        previousError = error;
    }
    // Also reached when the last sample hits the target exactly from above: its error of 0 makes
    // it the best.
    return bestSpeed;
}

TimeRange EncounterTimeRange(const Geometry& geometry, const OwnAircraft& own, const Timing& timing)
{
    const EncounterPrediction prediction(geometry, own, timing);
    TimeRange range{std::numeric_limits<float>::max(), 0.0f};
    for (int i = 0; i <= kSpeedSamples; ++i) {
        const float speed = kLowestSpeedKt + float(i) * (kHighestSpeedKt - kLowestSpeedKt) / float(kSpeedSamples);
        const float time = prediction.secondsAt(speed);
        range.minimumSec = std::min(range.minimumSec, time);
        range.maximumSec = std::max(range.maximumSec, time);
    }
    return range;
}

namespace {

// Equal to the bit (the inputs are floats only, without padding), so that a NaN equals itself
// and the memo never serves the range of -0 for 0.
template <typename Value>
bool SameBits(const Value& a, const Value& b)
{
    static_assert(sizeof(Value) % sizeof(float) == 0);
    return std::memcmp(&a, &b, sizeof(Value)) == 0;
}

}  // namespace

// The reference is to the memo's own range, which a later call with other inputs overwrites.
const TimeRange& TimeRangeMemo::at(const Geometry& geometry, const OwnAircraft& own, const Timing& timing)
{
    // Without valid_, a first call with all-zero inputs would match the default members and return
    // a range never computed.
    if (!valid_ || !SameBits(geometry, geometry_) || !SameBits(own, own_) || !SameBits(timing, timing_)) {
        range_ = EncounterTimeRange(geometry, own, timing);
        geometry_ = geometry;
        own_ = own;
        timing_ = timing;
        valid_ = true;
    }
    return range_;
}

void ComputeCollisionRegion(std::span<float> region, float radiusFt, float capFt)
{
    std::fill(region.begin(), region.end(), std::min(radiusFt, capFt));
}

float CollisionLimitAt(std::span<const float> region, float offsetDirDeg)
{
    const int count = static_cast<int>(region.size());
    if (count == 0) return 0.0f;
    float direction = std::fmod(offsetDirDeg, 360.0f);
    if (direction < 0.0f) direction += 360.0f;
    // Must come before the conversion to int, which is undefined for a value that is not a number;
    // fmod of an infinity gives one too.
    if (!std::isfinite(direction)) direction = 0.0f;
    const float position = direction / (360.0f / float(count));
    // With 90 entries, -90 becomes 270 and position 67.5, halfway between entries 67 and 68. The
    // remainder is needed because a tiny negative angle plus 360 can round to 360 itself, position
    // 90.
    const int i = static_cast<int>(position) % count;
    const int j = (i + 1) % count;
    const float fraction = position - std::floor(position);
    return region[i] + (region[j] - region[i]) * fraction;
}

CollisionPreview PreviewCollision(bool detect, float altitudeOffsetFt, float offsetDirDeg, float offsetFt,
                                  float horizontalLimitFt, float verticalLimitFt)
{
    CollisionPreview preview;
    if (!detect || !(verticalLimitFt >= std::fabs(altitudeOffsetFt))) return preview;
    ComputeCollisionRegion(preview.entries, horizontalLimitFt, CollisionPreview::kCapFt);
    // Set before region() is called below, which returns an empty span, and so a limit of 0, until
    // then.
    preview.hasRegion = true;
    preview.likely = CollisionLimitAt(preview.region(), offsetDirDeg) >= offsetFt;
    return preview;
}

}  // namespace EncounterPreview
