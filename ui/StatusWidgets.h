#pragma once
// The status window's own widgets. Each draws into the current window at the cursor and, when
// it takes input, places one invisible button of its size as its ImGui item, so its label only
// needs to be unique ("##..." labels show nothing). "Dragging" is: the item is active and the
// left mouse button is down. They keep no state between frames but the knob texts a caller
// may keep for them, and allocate nothing.
#include "NumberText.h"

#include "dataref/DataRef.h"

#include "imgui.h"

#include <span>
#include <string>

// A web link in the link colour, underlined with a hand cursor and the address as tooltip
// while hovered; a left click opens the address in the desktop's browser.
void Hyperlink(const char* text, const char* url);

// A horizontal slider that snaps to multiples of `step`, its value ("%.0f unit", or the zero
// label at 0) drawn on a pill-shaped knob. The knob's centre, and the track, run half the
// widest knob in from either end, so that the knob stays within the slider's width. True
// when the value changed.
bool SnapSlider(const char* label, float* value, const char* unit, const char* zeroLabel, float minimum,
                float maximum, float step, float width);

// A knob's text (a value and a short unit); kept from frame to frame by a page, it is
// formatted again only when the value changes.
using KnobText = NumberText<16>;
// A SnapSlider's knob texts: the value's, and those of either end that size the travel.
struct SnapSliderText {
    KnobText lowest;
    KnobText highest;
    KnobText value;
};
// The same slider with its texts kept by the caller.
bool SnapSlider(const char* label, float* value, const char* unit, const char* zeroLabel, float minimum,
                float maximum, float step, float width, SnapSliderText& texts);

// A combo box over `items` that shows and writes a string dataref. With an empty-value label,
// the empty value and the empty item read as that label.
void StringDataRefCombo(const char* label, DataRef<std::string>& binding, std::span<const std::string> items,
                        const char* emptyLabel);

// A 160 px dial of a direction (degrees clockwise from up) and a distance (from the centre
// outwards, minDistance..maxDistance), with rings every `ringStep` and an optional shaded
// region (entry i: the distance reached in direction i × 360 / count). True when either changed.
bool PolarDial(const char* label, float* directionDeg, float* distance, bool highlight, std::span<const float> region,
               float minDistance, float maxDistance, float ringStep);

// A vertical slider of an altitude offset, -1000 ft at the bottom to +1000 ft at the top, in
// steps of 50 ft, its value on the knob; the knob's centre runs half its height in from either
// end, so that it stays within the slider's height. True when the value changed.
bool AltitudeOffsetSlider(const char* label, float* offsetFt, bool highlight, float height);
// The same slider with its knob text kept by the caller.
bool AltitudeOffsetSlider(const char* label, float* offsetFt, bool highlight, float height, KnobText& text);

// One column of a status table: the label above, the text below in its colour.
struct StatusItem {
    const char* label = "";
    const char* text = "";
    ImVec4 colour;
};

// A table of two rows, labels above values, one stretching column per item, cells centred.
void StatusTable(const char* id, std::span<const StatusItem> items);

// A greyed "(?)" on the same line; its tooltip shows the text.
void HelpMarker(const char* text);
