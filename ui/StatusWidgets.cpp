#include "StatusWidgets.h"

#include "DialShapes.h"
#include "DataRefText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr ImU32 kKnobText = 0xFF181414;
constexpr ImU32 kHighlightRed = 0xFF4D4DE6;
constexpr ImU32 kRegionRed = 0x6E24248C;
constexpr float kDialSize = 160.0f;
constexpr float kDialRadius = 80.0f;
constexpr int kMaxRings = 64;
constexpr float kAltitudeSliderWidth = 40.0f;
constexpr float kAltitudeLimitFt = 1000.0f;
constexpr float kAltitudeStepFt = 50.0f;

// Tests the last submitted item, so it must directly follow the InvisibleButton. The mouse test
// matters because keyboard navigation can also activate an item, and the value must not then jump
// to wherever the mouse is.
bool Dragging()
{
    return ImGui::IsItemActive() && ImGui::GetIO().MouseDown[0];
}

// Share of the way from `from` to `to`, within 0..1; 0 when the span is empty or a value is
// not a number.
float Fraction(float value, float from, float to)
{
    // An empty span divides by zero, giving infinity or not-a-number, and the next line turns both
    // into 0. An offset of 250 in -1000..1000 gives 1250 / 2000 = 0.625.
    const float t = (value - from) / (to - from);
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

// Within lo..hi; a hi below lo counts as lo.
float Limit(float value, float lo, float hi)
{
    // std::clamp is undefined when hi is below lo, hence the nested form. A value that is not a
    // number comes out as lo, because every comparison with it is false.
    return std::max(lo, std::min(value, std::max(lo, hi)));
}

// Rounded to the nearest multiple of the step, halves away from zero.
float Snap(float value, float step)
{
    // Multiples count from zero, not from a slider's minimum: 420 with step 50 is 8.4 steps, so
    // 400. A step of zero or less turns snapping off and avoids the division.
    return step > 0.0f ? step * std::round(value / step) : value;
}

// A knob's label: the zero label at 0 when there is one, else the value and its unit.
const char* KnobLabel(KnobText& text, float value, const char* unit, const char* zeroLabel)
{
    if (zeroLabel && value == 0.0f) return zeroLabel;
    return text.format("%.0f %s", value, unit);
}

// A pill-shaped knob's size for a label of `textSize`: at least `minWidth` × `minHeight`.
ImVec2 KnobSize(ImVec2 textSize, float minWidth, float minHeight)
{
    return ImVec2(std::max(textSize.x + 16.0f, minWidth), std::max(textSize.y + 8.0f, minHeight));
}

ImVec2 KnobSize(const char* text, float minWidth, float minHeight)
{
    return KnobSize(ImGui::CalcTextSize(text), minWidth, minHeight);
}

// The pill-shaped knob centred at `centre`, with its label (of `textSize`) centred on it.
void Knob(ImVec2 centre, const char* text, ImVec2 textSize, ImVec2 size, ImU32 colour)
{
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f),
                        ImVec2(centre.x + size.x * 0.5f, centre.y + size.y * 0.5f), colour,
                        ImGui::GetStyle().GrabRounding);
    draw->AddText(ImVec2(centre.x - textSize.x * 0.5f, centre.y - textSize.y * 0.5f), kKnobText, text);
}

// Where a knob's centre runs along a slider from `start` over `length`: half the widest knob
// in from either end, so that the knob at either end stays inside the slider's own space and
// covers nothing beside it (a label, a help marker, the row below) and is not cut off.
struct KnobTravel {
    float from = 0.0f;
    float to = 0.0f;

    KnobTravel(float start, float length, float widestKnob)
    {
        const float half = std::min(widestKnob, length) * 0.5f;
        from = start + half;
        to = start + length - half;
    }
    float at(float share) const { return from + (to - from) * share; }
    // The share of the travel at a mouse position, 0..1.
    float shareAt(float position) const
    {
        if (!(to > from)) return position < from ? 0.0f : 1.0f;
        return std::clamp((position - from) / (to - from), 0.0f, 1.0f);
    }
};

// A knob's centre, moved in where its own label makes it wider than the travel allows.
float KeptInside(float centre, float knob, float start, float length)
{
    if (knob >= length) return start + length * 0.5f;
    return std::clamp(centre, start + knob * 0.5f, start + length - knob * 0.5f);
}

// A direction's sine and cosine.
ImVec2 SineAndCosine(float directionDeg)
{
    const float a = directionDeg * kDegToRad;
    return ImVec2(std::sin(a), std::cos(a));
}

// The point at a share of the radius in the direction of that sine and cosine.
ImVec2 OnDial(ImVec2 centre, ImVec2 sineAndCosine, float share)
{
    return ImVec2(centre.x + sineAndCosine.x * share * kDialRadius, centre.y - sineAndCosine.y * share * kDialRadius);
}

ImVec2 OnDial(ImVec2 centre, float directionDeg, float share)
{
    return OnDial(centre, SineAndCosine(directionDeg), share);
}

// The sines and cosines of `count` directions evenly round the dial from up, worked out when
// the count changes; kept, as the region is drawn every frame.
std::span<const ImVec2> EvenDirections(std::size_t count)
{
    static std::vector<ImVec2> directions;
    if (directions.size() != count) {
        directions.resize(count);
        const float stepDeg = 360.0f / float(count);
        for (std::size_t i = 0; i < count; ++i) directions[i] = SineAndCosine(float(i) * stepDeg);
    }
    return directions;
}

void DrawRegion(ImVec2 centre, std::span<const float> region, float maxDistance)
{
    const std::size_t count = region.size();
    // Kept from frame to frame: a steady frame allocates nothing.
    static std::vector<ImVec2> rim;
    rim.resize(count);
    const std::span<const ImVec2> directions = EvenDirections(count);
    for (std::size_t i = 0; i < count; ++i)
        rim[i] = OnDial(centre, directions[i], Fraction(region[i], 0.0f, maxDistance));
    AddTriangleFan(*ImGui::GetWindowDrawList(), centre, rim, kRegionRed);
}

void DrawRings(ImVec2 centre, float minDistance, float maxDistance, float ringStep)
{
    // A step too fine to tell the rings apart draws none (and never loops for long).
    if (!(ringStep > 0.0f) || !(maxDistance > 0.0f) || !(maxDistance / ringStep <= float(kMaxRings))) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    for (int step = 1; float(step) * ringStep < maxDistance; ++step) {
        const float ring = float(step) * ringStep;
        if (!(ring > minDistance)) continue;
        AddDashedRing(*draw, centre, ring / maxDistance * kDialRadius, colour);
    }
}

// Text of a cell, centred in the cell's width; the text is `width` wide.
void CentredCell(const char* text, float width, const ImVec4& colour)
{
    const float free = ImGui::GetContentRegionAvail().x - width;
    if (free > 0.0f) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free * 0.5f);
    ImGui::TextColored(colour, "%s", text);
}

}  // namespace

bool SnapSlider(const char* label, float* value, const char* unit, const char* zeroLabel, float minimum,
                float maximum, float step, float width)
{
    SnapSliderText text;
    return SnapSlider(label, value, unit, zeroLabel, minimum, maximum, step, width, text);
}

bool SnapSlider(const char* label, float* value, const char* unit, const char* zeroLabel, float minimum,
                float maximum, float step, float width, SnapSliderText& texts)
{
    const float height = ImGui::GetFrameHeight();
    const float itemWidth = std::max(width, 1.0f);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(label, ImVec2(itemWidth, height));

    const float widest = std::max(KnobSize(KnobLabel(texts.lowest, minimum, unit, zeroLabel), height, height).x,
                                  KnobSize(KnobLabel(texts.highest, maximum, unit, zeroLabel), height, height).x);
    const KnobTravel travel(origin.x, itemWidth, widest);

    bool changed = false;
    const bool active = ImGui::IsItemActive();
    if (Dragging()) {
        const float t = travel.shareAt(ImGui::GetIO().MousePos.x);
        const float candidate = Limit(Snap(minimum + (maximum - minimum) * t, step), minimum, maximum);
        if (candidate != *value) {
            *value = candidate;
            changed = true;
        }
    }

    // The track runs where the knob's centre can go.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float middle = origin.y + height * 0.5f;
    draw->AddRectFilled(ImVec2(travel.from, middle - 2.0f), ImVec2(travel.to, middle + 2.0f),
                        ImGui::GetColorU32(ImGuiCol_ScrollbarGrab), 2.0f);

    const char* text = KnobLabel(texts.value, *value, unit, zeroLabel);
    const ImVec2 textSize = ImGui::CalcTextSize(text);
    const ImVec2 knob = KnobSize(textSize, height, height);
    const float x = KeptInside(travel.at(Fraction(*value, minimum, maximum)), knob.x, origin.x, itemWidth);
    Knob(ImVec2(x, middle), text, textSize, knob,
         ImGui::GetColorU32(active ? ImGuiCol_SliderGrabActive : ImGuiCol_SliderGrab));
    return changed;
}

void StringDataRefCombo(const char* label, DataRef<std::string>& binding, std::span<const std::string> items,
                        const char* emptyLabel)
{
    const DataRefText current(binding);
    const char* preview = current.empty() && emptyLabel ? emptyLabel : current.c_str();
    // EndCombo may only be called when BeginCombo returned true, so a closed list leaves here.
    if (!ImGui::BeginCombo(label, preview, ImGuiComboFlags_None)) return;
    int index = 0;
    for (const std::string& item : items) {
        // The index makes each entry's ImGui ID unique even when items repeat or are empty.
        ImGui::PushID(index++);
        const bool selected = item == current.c_str();
        const char* shown = item.empty() && emptyLabel ? emptyLabel : item.c_str();
        if (ImGui::Selectable(shown, selected)) binding.set(item);
        if (selected) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

bool PolarDial(const char* label, float* directionDeg, float* distance, bool highlight, std::span<const float> region,
               float minDistance, float maxDistance, float ringStep)
{
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 centre(origin.x + kDialRadius, origin.y + kDialRadius);
    ImGui::InvisibleButton(label, ImVec2(kDialSize, kDialSize));

    bool changed = false;
    const bool dragging = Dragging();
    if (dragging) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        const float dx = mouse.x - centre.x;
        const float dy = mouse.y - centre.y;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float d = r / kDialRadius * maxDistance;
        // Inside the minimum circle the distance stays at the minimum, while the direction still
        // follows the mouse.
        const float newDistance = d < minDistance ? minDistance : std::min(maxDistance, d);
        float newDirection = *directionDeg;
        // At the very centre there is no direction to read, so the old one is kept.
        if (r > 0.001f) {
            // The swapped arguments give clockwise degrees from up in -180..180. A mouse 40 px
            // left of the centre gives -90, which becomes 270, and half the maximum distance.
            newDirection = std::atan2(dx, -dy) / kDegToRad;
            if (newDirection < 0.0f) newDirection += 360.0f;
        }
        if (newDistance != *distance || newDirection != *directionDeg) {
            *distance = newDistance;
            *directionDeg = newDirection;
            changed = true;
        }
    }

    // Region and rings come first so that the outline, cross and needle lie on top of them.
    if (maxDistance > 0.0f && region.size() >= 3) DrawRegion(centre, region, maxDistance);
    DrawRings(centre, minDistance, maxDistance, ringStep);

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 frame = ImGui::GetColorU32(ImGuiCol_ScrollbarGrab);
    draw->AddCircle(centre, kDialRadius, frame, 0, 2.0f);
    if (minDistance > 0.0f && maxDistance > 0.0f)
        draw->AddCircle(centre, minDistance / maxDistance * kDialRadius, ImGui::GetColorU32(ImGuiCol_Border), 0, 1.0f);
    draw->AddLine(ImVec2(centre.x - kDialRadius, centre.y), ImVec2(centre.x + kDialRadius, centre.y), frame, 1.0f);
    draw->AddLine(ImVec2(centre.x, centre.y - kDialRadius), ImVec2(centre.x, centre.y + kDialRadius), frame, 1.0f);

    // The needle follows the value even outside the dial; a value that is not a number
    // draws it at the centre.
    float share = maxDistance > 0.0f ? *distance / maxDistance : 0.0f;
    // Unlike the region, the share goes in without being limited to 1.
    const ImVec2 tip = OnDial(centre, std::isfinite(*directionDeg) ? *directionDeg : 0.0f,
                              std::isfinite(share) ? share : 0.0f);
    const ImU32 needle = highlight ? kHighlightRed : ImGui::GetColorU32(dragging ? ImGuiCol_ButtonActive : ImGuiCol_Header);
    draw->AddLine(centre, tip, needle, 1.5f);
    draw->AddCircleFilled(tip, 6.0f, needle);
    return changed;
}

bool AltitudeOffsetSlider(const char* label, float* offsetFt, bool highlight, float height)
{
    KnobText text;
    return AltitudeOffsetSlider(label, offsetFt, highlight, height, text);
}

bool AltitudeOffsetSlider(const char* label, float* offsetFt, bool highlight, float height, KnobText& texts)
{
    const float itemHeight = std::max(height, 1.0f);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(label, ImVec2(kAltitudeSliderWidth, itemHeight));

    // The knob is as tall whatever its text says.
    const KnobTravel travel(origin.y, itemHeight, KnobSize("", kAltitudeSliderWidth, ImGui::GetFrameHeight()).y);

    bool changed = false;
    const bool dragging = Dragging();
    if (dragging) {
        const float s = 1.0f - travel.shareAt(ImGui::GetIO().MousePos.y);
        const float candidate =
            Limit(Snap(s * 2.0f * kAltitudeLimitFt - kAltitudeLimitFt, kAltitudeStepFt), -kAltitudeLimitFt,
                  kAltitudeLimitFt);
        if (candidate != *offsetFt) {
            *offsetFt = candidate;
            changed = true;
        }
    }

    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(origin.x + 18.0f, travel.from), ImVec2(origin.x + 22.0f, travel.to),
                        ImGui::GetColorU32(ImGuiCol_ScrollbarGrab), 2.0f);
    const char* text = texts.format("%+.0f ft", *offsetFt);
    const float y = travel.at(1.0f - Fraction(*offsetFt, -kAltitudeLimitFt, kAltitudeLimitFt));
    const ImU32 colour =
        highlight ? kHighlightRed : ImGui::GetColorU32(dragging ? ImGuiCol_SliderGrabActive : ImGuiCol_SliderGrab);
    const ImVec2 textSize = ImGui::CalcTextSize(text);
    Knob(ImVec2(origin.x + kAltitudeSliderWidth * 0.5f, y), text, textSize,
         KnobSize(textSize, kAltitudeSliderWidth, ImGui::GetFrameHeight()), colour);
    return changed;
}

void StatusTable(const char* id, std::span<const StatusItem> items)
{
    const int columns = std::max(1, static_cast<int>(items.size()));
    if (!ImGui::BeginTable(id, columns, ImGuiTableFlags_SizingStretchProp)) return;
    // Each text measured once: for its column's weight and for centring it.
    struct Widths {
        float label;
        float text;
    };
    constexpr std::size_t kMeasured = 8;
    std::array<Widths, kMeasured> measured{};
    const auto widthsOf = [&](std::size_t i) {
        if (i < kMeasured) return measured[i];
        return Widths{ImGui::CalcTextSize(items[i].label).x, ImGui::CalcTextSize(items[i].text).x};
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i < kMeasured) measured[i] = {ImGui::CalcTextSize(items[i].label).x, ImGui::CalcTextSize(items[i].text).x};
        const Widths widths = widthsOf(i);
        ImGui::TableSetupColumn(items[i].label, ImGuiTableColumnFlags_WidthStretch,
                                std::max(widths.label, widths.text) + 1.0f);
    }
    const ImVec4 labelColour = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    ImGui::TableNextRow();
    for (std::size_t i = 0; i < items.size(); ++i) {
        ImGui::TableSetColumnIndex(static_cast<int>(i));
        CentredCell(items[i].label, widthsOf(i).label, labelColour);
    }
    ImGui::TableNextRow();
    for (std::size_t i = 0; i < items.size(); ++i) {
        ImGui::TableSetColumnIndex(static_cast<int>(i));
        CentredCell(items[i].text, widthsOf(i).text, items[i].colour);
    }
    ImGui::EndTable();
}

void HelpMarker(const char* text)
{
    ImGui::SameLine(0.0f, -1.0f);
    // "%s" is drawn as it is, without formatting.
    ImGui::TextDisabled("%s", "(?)");
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_DelayShort)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 25.0f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}
