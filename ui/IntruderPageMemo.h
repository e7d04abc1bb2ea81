// What the Intruder page keeps from frame to frame: each number's text, formatted again only
// when the number changes, and the encounter's time range, worked out again only when what it
// depends on changes.
#pragma once

#include "EncounterPreview.h"
#include "NumberText.h"
#include "StatusWidgets.h"

#include <array>

// The list pane's entries and the Intruder page's title, slot by slot.
inline constexpr std::array<const char*, 8> kIntruderNames = {"Intruder 1", "Intruder 2", "Intruder 3",
                                                              "Intruder 4", "Intruder 5", "Intruder 6",
                                                              "Intruder 7", "Intruder 8"};

// One set serves every slot: a page shown for another slot formats its numbers once.
struct IntruderPageMemo {
    // Room for any float in its line: the text is the whole of what the format makes.
    using Line = NumberText<64>;
    // The status table's cells, as wide as they always were.
    using Cell = NumberText<32>;

    NumberText<128> countdown;
    Line bearing;
    Line range;
    Line direction;
    Line offset;
    KnobText altitudeOffset;
    SnapSliderText encounterTime;
    SnapSliderText speed;
    SnapSliderText extension;
    // The status table's values.
    std::array<Cell, 4> status;
    EncounterPreview::TimeRangeMemo encounterTimes;
};
