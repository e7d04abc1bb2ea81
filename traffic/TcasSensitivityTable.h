#pragma once
// When X-Plane's TCAS is expected to alert, by own elevation: the times to closest approach of
// the traffic advisory and of the resolution advisory, and the largest vertical separation at
// which an intruder still counts as an RA threat. Every TA/RA timing decision uses this table.
#include <algorithm>
#include <array>
#include <limits>

struct TcasSensitivityRow {
    double upperFt;       // own elevation up to and including this bound
    double taTimeSec;
    double raTimeSec;
    double raVerticalFt;

    // The simulator's own interval from TA to RA.
    double nativeTaToRaSec() const { return std::max(taTimeSec - raTimeSec, 0.0); }
};

class TcasSensitivityTable {
public:
    static constexpr std::array<TcasSensitivityRow, 6> kRows{{
        {2350.0, 25.0, 15.0, 200.0},
        {5000.0, 30.0, 20.0, 300.0},
        {10000.0, 40.0, 25.0, 350.0},
        {20000.0, 45.0, 30.0, 400.0},
        {42000.0, 48.0, 35.0, 600.0},
        {std::numeric_limits<double>::infinity(), 48.0, 35.0, 700.0},
    }};

    // The first row whose bound is not below the elevation, the last one above 42000 ft. The
    // bounds compare in single precision, as the elevation arrives.
    static constexpr const TcasSensitivityRow& rowFor(float elevationFt)
    {
        for (const TcasSensitivityRow& row : kRows) {
            if (static_cast<float>(row.upperFt) >= elevationFt) return row;
        }
        return kRows.back();
    }
};
