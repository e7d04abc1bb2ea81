// What the layer draws, read back from the simulator's screenshot: stated positions and
// colours, not golden images.
#include "LayerFixture.h"
#include "ProbePanel.h"

#include "imgui.h"

#include <algorithm>
#include <climits>

namespace ui_test {
namespace {

using xpsim::Display;
using xpsim::Image;

// Drawn by ImGui, so it is compared through Near; the simulator's own frame and title bar colours
// below are flat fills and are compared exactly, alpha included.
constexpr float kWindowBg[3] = {0.176f, 0.176f, 0.18f};

bool IsWindowBg(xpsim::Pixel p) { return Near(p, kWindowBg[0], kWindowBg[1], kWindowBg[2]); }
bool IsFrame(xpsim::Pixel p) { return p == xpsim::Pixel{xpsim::kFrameColour.r, xpsim::kFrameColour.g, xpsim::kFrameColour.b, 255}; }
bool IsTitleBar(xpsim::Pixel p) {
    return p == xpsim::Pixel{xpsim::kTitleBarColour.r, xpsim::kTitleBarColour.g, xpsim::kTitleBarColour.b, 255};
}
// All three channels must pass. The window background, about 45 of 255 per channel, is left out,
// and so is the blue accent, whose red is only about 29; light text and the collapse arrow remain.
bool IsBright(xpsim::Pixel p) { return p.r > 150 && p.g > 150 && p.b > 150; }

// Bright pixels in a screenshot rectangle [x0, x1) x [y0, y1): their bounds.
struct Extent {
    // The bounds start inverted, so the first bright pixel sets all four through min and max. If
    // none is found, left stays above right, which is what empty() tests.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    bool empty() const { return left > right; }
};
// The search rectangle leaves out x1 and y1, but the bounds returned include their last pixel. One
// bright pixel at (10, 20) gives left = right = 10 and top = bottom = 20, so a height is bottom -
// top + 1.
Extent BrightIn(const Image& image, int x0, int y0, int x1, int y1) {
    Extent e;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!IsBright(image.at(x, y))) continue;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
    }
    return e;
}

class RenderTest : public LayerTest {
protected:
    // Call this first in a test. The X-Plane window appears one frame after the panel is first
    // drawn, so three frames leave the window on screen and the probe's recorded rectangles filled
    // in.
    void start(const char* monitors) {
        startLayer(Display::Parse(monitors));
        addDraw([this] { probe.draw(); });
        frame(3);
    }
    const Display& display() { return windows().display(); }
    ProbePanel probe;
};

TEST_F(RenderTest, WindowFillsExactlyTheOSPixelsOfItsGeometryOnTheSecondMonitor) {
    start("2x1920x1080@1.5");
    XPLMWindowID w = windowOf(ProbePanel::kName);
    // At scale 1.5 each monitor is 1280 units wide, so 1400 lies 120 units into the second one.
    // The edges scale to 1400 * 1.5 = 2100 and 1800 * 1.5 = 2700, the heights to 900 and 450
    // pixels above the bottom.
    asPlugin([&] { XPLMSetWindowGeometry(w, 1400, 600, 1800, 300); });
    frame(2);
    const Image shot = screenshot();
    // OS pixels: x 2100..2700, rows 1080-900 .. 1080-450. ImGui smooths its edges over
    // about a pixel, so the window is checked a pixel inside and two outside.
    const int midRow = 405, midColumn = 2400;
    EXPECT_TRUE(IsWindowBg(shot.at(2101, midRow))) << shot.at(2101, midRow);
    EXPECT_TRUE(IsFrame(shot.at(2097, midRow))) << shot.at(2097, midRow);
    EXPECT_TRUE(IsWindowBg(shot.at(2698, midRow))) << shot.at(2698, midRow);
    EXPECT_TRUE(IsFrame(shot.at(2702, midRow))) << shot.at(2702, midRow);
    // The window covers rows 180 to 629. Row 181 is already ImGui's title bar, which has the
    // colour of the window background; row 177 above it belongs to the title bar X-Plane's window
    // wears outside the geometry.
    EXPECT_TRUE(IsWindowBg(shot.at(midColumn, 181))) << "ImGui's title bar: " << shot.at(midColumn, 181);
    EXPECT_TRUE(IsTitleBar(shot.at(midColumn, 177))) << shot.at(midColumn, 177);
    EXPECT_TRUE(IsWindowBg(shot.at(midColumn, 628))) << shot.at(midColumn, 628);
    EXPECT_TRUE(IsFrame(shot.at(midColumn, 632))) << shot.at(midColumn, 632);
}

TEST_F(RenderTest, TitleTextIsDrawnInImGuisTitleBarAfterTheCollapseArrow) {
    start("1920x1080@1.5");
    const Image shot = screenshot();
    const ImGuiStyle& style = ImGui::GetStyle();
    // The probe records its places in ImGui units while the screenshot is in OS pixels, so each
    // position below is multiplied by the scale before it is used as a pixel.
    const float scale = 1.5f;
    const float fontSize = probe.fontSize;
    const float titleHeight = fontSize + style.FramePadding.y * 2.0f;
    // ImGui lays the title out after the frame padding, the arrow (one font size) and
    // the inner spacing twice.
    const float textLeft = probe.window.min.x + style.FramePadding.x + fontSize + 2.0f * style.ItemInnerSpacing.x;
    const float textWidth = ImGui::CalcTextSize(ProbePanel::kName).x;
    const int rowTop = static_cast<int>(probe.window.min.y * scale);
    const int rowBottom = static_cast<int>((probe.window.min.y + titleHeight) * scale);
    // The search begins two units left of the expected text, which leaves room for smoothed edges
    // yet stays right of the arrow. The arrow's search further down ends at the same column, so
    // neither can count the other's pixels.
    const Extent text = BrightIn(shot, static_cast<int>((textLeft - 2.0f) * scale), rowTop,
                                 static_cast<int>(probe.window.max.x * scale), rowBottom);
    ASSERT_FALSE(text.empty()) << "no title text";
    EXPECT_NEAR(text.left, textLeft * scale, 3.0);
    EXPECT_NEAR(text.right, (textLeft + textWidth) * scale, 4.0);
    const Extent arrow = BrightIn(shot, static_cast<int>(probe.window.min.x * scale), rowTop,
                                  static_cast<int>((textLeft - 2.0f) * scale), rowBottom);
    EXPECT_FALSE(arrow.empty()) << "the collapse arrow left of the title";
}

TEST_F(RenderTest, ButtonChangesColourWhenTheMouseIsOverItAndWhenPressed) {
    start("1920x1080");
    // Each call takes a new screenshot. At scale 1 ImGui coordinates are screenshot pixels as they
    // stand, and four pixels in from the corner lands on the button's fill, off its edge and its
    // centred label.
    const auto sample = [&] {
        const Image shot = screenshot();
        return shot.at(static_cast<int>(probe.button.min.x) + 4, static_cast<int>(probe.button.min.y) + 4);
    };
    EXPECT_TRUE(Near(sample(), 0.086f, 0.09f, 0.098f)) << sample();
    const GlobalPoint over = Centre(display(), probe.button);
    act(xpsim::MouseMoveAction{over.x, over.y});
    frame(2);
    EXPECT_TRUE(Near(sample(), 0.13f, 0.136f, 0.145f)) << sample();
    // A press without a release, unlike ClickAction, keeps the button held over the following
    // frames, so the pressed colour can be sampled.
    act(xpsim::MouseButtonAction{over.x, over.y, xpsim::PointerButton::Left, true});
    frame(2);
    EXPECT_TRUE(Near(sample(), 0.114f, 0.553f, 0.855f)) << "the accent while held: " << sample();
    act(xpsim::MouseButtonAction{over.x, over.y, xpsim::PointerButton::Left, false});
    // The release alone would leave the button hovered. Global (1700, 100) is far right of and
    // below the probe window, so the colour must return to the first one sampled.
    act(xpsim::MouseMoveAction{1700, 100});
    frame(2);
    EXPECT_TRUE(Near(sample(), 0.086f, 0.09f, 0.098f)) << sample();
}

// A window with one capital H, to measure the default font.
class FontSizeTest : public LayerTest {
protected:
    // Returns the height of the drawn H in OS pixels, or 0 if nothing bright was found. It starts
    // the layer itself, so a caller must stop the layer before measuring again on another display.
    int measureH(const char* monitors) {
        startLayer(Display::Parse(monitors));
        addDraw([this] {
            ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f), ImGuiCond_FirstUseEver);
            ImGui::SetNextWindowSize(ImVec2(200.0f, 100.0f), ImGuiCond_FirstUseEver);
            ImGui::Begin("Glyph", nullptr, ImGuiWindowFlags_NoTitleBar);
            // Font size and cursor position are only meaningful between Begin and End, so the
            // callback stores them in members for the code that runs after the frames.
            fontSize = ImGui::GetFontSize();
            const ImVec2 at = ImGui::GetCursorScreenPos();
            origin = at;
            ImGui::TextUnformatted("H");
            ImGui::End();
        });
        frame(4);
        const float scale = static_cast<float>(windows().display().scale());
        const Image shot = screenshot();
        // The search covers 40 by 40 units from where the text starts, enough for a 16 unit glyph
        // at either scale. An H has flat ends at top and bottom, so its bright rows give the
        // capital height directly.
        const Extent h = BrightIn(shot, static_cast<int>(origin.x * scale), static_cast<int>(origin.y * scale),
                                  static_cast<int>((origin.x + 40.0f) * scale), static_cast<int>((origin.y + 40.0f) * scale));
        return h.empty() ? 0 : h.bottom - h.top + 1;
    }
    float fontSize = 0.0f;
    ImVec2 origin;
};

TEST_F(FontSizeTest, DefaultFontIsOpenSansAt16PixelsPerUnitOfScale) {
    const int atOne = measureH("1920x1080");
    EXPECT_FLOAT_EQ(fontSize, 16.0f);
    // The glyph's own box at size 16 is the reference; at scale 1 its units are pixels, so it can
    // be compared with the measured height directly.
    ImFontBaked* baked = ImGui::GetIO().FontDefault->GetFontBaked(16.0f);
    const ImFontGlyph* glyph = baked->FindGlyph('H');
    ASSERT_NE(glyph, nullptr);
    EXPECT_NEAR(atOne, glyph->Y1 - glyph->Y0, 1.0) << "the H as tall as the font says";
    // The second measurement needs a new start on the scaled display. The glyph belongs to the
    // atlas of the layer being stopped and is not used past this point.
    stopLayer();
    const int atTwo = measureH("1920x1080@2");
    EXPECT_FLOAT_EQ(fontSize, 16.0f) << "sizes stay in global units";
    EXPECT_NEAR(atTwo, 2 * atOne, 2.0) << "and are drawn with twice the pixels";
}

// ImGui dims a modal popup's background over its whole display, from the popup's own draw
// list; the layer keeps every drawing inside its X-Plane windows and dims those behind it.
TEST_F(LayerTest, AModalPopupDimsTheLayersWindowBehindItAndNothingOfTheScreenAroundIt) {
    startLayer();
    bool modal = false;
    bool tooltip = false;
    addDraw([&] {
        ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f), ImGuiCond_FirstUseEver);
        ImGui::Begin("Owner");
        ImGui::TextUnformatted("the modal's owner");
        if (tooltip) {
            // The tooltip spans x 450 to 650 while its owner ends at x 500, so 150 units of it lie
            // outside the owner's window. That is the part sampled at (600, 200).
            ImGui::SetNextWindowPos(ImVec2(450.0f, 150.0f));
            ImGui::SetNextWindowSize(ImVec2(200.0f, 60.0f));
            ImGui::BeginTooltip();
            ImGui::TextUnformatted("help");
            ImGui::EndTooltip();
        }
        // OpenPopup is called only while the popup is closed; calling it every frame would keep
        // reopening it. It stands inside "Owner", as BeginPopupModal does, because popup ids
        // depend on the window they are called from.
        if (modal && !ImGui::IsPopupOpen("Modal")) ImGui::OpenPopup("Modal");
        ImGui::SetNextWindowPos(ImVec2(700.0f, 500.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
        if (ImGui::BeginPopupModal("Modal")) {
            ImGui::TextUnformatted("modal");
            // A popup can only be closed from inside its own Begin and End, so clearing `modal`
            // takes effect when the callback next draws the popup.
            if (!modal) ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        ImGui::End();
    });
    frame(3);
    const Image before = screenshot();
    modal = true;
    frame(30);  // the dimming fades in
    const Image dimmed = screenshot();
    // The screen around the windows: far off, between them, just outside the owner.
    for (const PixelPoint p : {PixelPoint{1500, 900}, PixelPoint{600, 450}, PixelPoint{520, 250}, PixelPoint{250, 420}}) {
        EXPECT_EQ(dimmed.at(p.x, p.y), before.at(p.x, p.y)) << p.x << ", " << p.y;
    }
    // This point is in the owner's empty lower part, below its text. If it were not plain
    // background beforehand, the comparison with the dimmed picture would prove nothing, hence the
    // ASSERT.
    const xpsim::Pixel owner = before.at(300, 350);
    ASSERT_TRUE(IsWindowBg(owner)) << owner;
    const xpsim::Pixel veiled = dimmed.at(300, 350);
    // The veil is lighter than the dark background, so dimming raises the red channel here: from
    // about 45 to more than 65.
    EXPECT_GT(veiled.r, owner.r + 20) << "the owner behind the modal is dimmed: " << veiled;
    EXPECT_TRUE(Near(dimmed.at(850, 650), 0.098f, 0.102f, 0.11f)) << "the modal is not: " << dimmed.at(850, 650);

    // A tooltip reaching out of its window is its own, and drawn whole.
    modal = false;
    tooltip = true;
    // The veil has to fade out again before the owner's colour is compared.
    frame(30);
    const Image tip = screenshot();
    EXPECT_TRUE(IsWindowBg(tip.at(300, 350))) << "no dimming without the modal: " << tip.at(300, 350);
    EXPECT_TRUE(Near(tip.at(600, 200), 0.098f, 0.102f, 0.11f)) << "the tooltip beyond its window: " << tip.at(600, 200);
}

TEST_F(LayerTest, StyledCheckboxShowsItsNewColoursFromTheFrameAfterTheClick) {
    startLayer();
    bool value = false;
    int changes = 0;
    ImBox box;
    addDraw([&] {
        ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(200.0f, 100.0f), ImGuiCond_FirstUseEver);
        ImGui::Begin("Check");
        if (XPlaneImGui::StyledCheckbox("On", &value)) ++changes;
        // Must directly follow the checkbox, since ImGui reports the rectangle of the last item
        // submitted.
        box = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
        ImGui::End();
    });
    frame(3);
    // Three pixels in from the corner is inside the box's border but clear of the check mark in
    // the middle, so the sample is the frame colour in both states.
    const auto boxPixel = [&] {
        return screenshot().at(static_cast<int>(box.min.x) + 3, static_cast<int>(box.min.y) + 3);
    };
    EXPECT_TRUE(Near(boxPixel(), 0.94f, 0.94f, 0.95f)) << boxPixel();
    const GlobalPoint at = ToGlobal(windows().display(), ImVec2(box.min.x + 8.0f, box.min.y + 8.0f));
    act(xpsim::MouseMoveAction{at.x, at.y});
    frame(2);
    EXPECT_TRUE(Near(boxPixel(), 0.99f, 0.99f, 1.0f)) << "hovered while off: " << boxPixel();
    act(xpsim::ClickAction{at.x, at.y, xpsim::PointerButton::Left, 1});
    // Stops at the very frame that reports the change, because the next sample must be taken in
    // that frame. The limit of five makes a lost click fail at the ASSERT instead of looping
    // forever.
    int frames = 0;
    while (changes == 0 && frames++ < 5) frame();
    ASSERT_EQ(changes, 1);
    EXPECT_TRUE(value);
    EXPECT_TRUE(Near(boxPixel(), 0.99f, 0.99f, 1.0f)) << "still the light frame in the frame of the click";
    frame();
    EXPECT_TRUE(Near(boxPixel(), 0.231f, 0.635f, 0.886f)) << "hovered while on: " << boxPixel();
    act(xpsim::MouseMoveAction{1700, 100});
    frame(2);
    EXPECT_TRUE(Near(boxPixel(), 0.114f, 0.553f, 0.855f)) << "the header accent: " << boxPixel();
    // Moving the mouse away and drawing more frames must not report the same click again.
    EXPECT_EQ(changes, 1);
}

TEST_F(LayerTest, StyledFieldIsLightWithItsLabelBesideItAndTheSliderRidesOnAThinTrack) {
    startLayer();
    char callsign[16] = "";
    float value = 0.0f;
    ImBox field, label, slider;
    addDraw([&] {
        ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(400.0f, 200.0f), ImGuiCond_FirstUseEver);
        ImGui::Begin("Styled");
        const ImVec2 start = ImGui::GetCursorScreenPos();
        // The field's rectangle is worked out from the cursor, the requested width and the frame
        // height, because after the call the last item is the label and no longer the field.
        field = {start, ImVec2(start.x + 150.0f, start.y + ImGui::GetFrameHeight())};
        ImGui::SetNextItemWidth(150.0f);
        XPlaneImGui::StyledInputText("Callsign##cs", callsign, sizeof callsign);
        label = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};  // drawn after the field
        ImGui::SetNextItemWidth(200.0f);
        // The empty format leaves no number on the slider, and a value of 0 keeps the grab at the
        // left end, so the track can be sampled 30 pixels in without hitting either.
        XPlaneImGui::StyledSliderFloat("##level", &value, 0.0f, 1.0f, "");
        slider = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
        ImGui::End();
    });
    frame(3);
    const GlobalPoint at = Centre(windows().display(), field);
    act(xpsim::MouseMoveAction{at.x, at.y});
    frame();
    act(xpsim::ClickAction{at.x, at.y, xpsim::PointerButton::Left, 1});
    frame(3);
    // Text goes to the focused field only, so the click must have been handled first. The frames
    // after it let ImGui take in the input, which it may spread over several frames.
    act(xpsim::TypeAction{"N12"});
    frame(12);
    EXPECT_STREQ(callsign, "N12");

    const Image shot = screenshot();
    const xpsim::Pixel fieldPixel = shot.at(static_cast<int>(field.min.x) + 2, static_cast<int>(field.max.y) - 2);
    EXPECT_TRUE(Near(fieldPixel, 0.94f, 0.94f, 0.95f)) << "the light field: " << fieldPixel;
    EXPECT_FALSE(BrightIn(shot, static_cast<int>(label.min.x), static_cast<int>(label.min.y),
                          static_cast<int>(label.max.x), static_cast<int>(label.max.y))
                     .empty())
        << "the label's text beside the field";
    EXPECT_TRUE(Near(shot.at(static_cast<int>(slider.min.x) + 30, static_cast<int>((slider.min.y + slider.max.y) / 2)),
                     0.35f, 0.35f, 0.37f))
        << "the track in the scrollbar grab colour";
    // Same column as the track but one pixel below the item's top: plain window background here
    // shows that only the thin track is drawn, not a full-height frame.
    EXPECT_TRUE(IsWindowBg(shot.at(static_cast<int>(slider.min.x) + 30, static_cast<int>(slider.min.y) + 1)))
        << "no frame around it";
}

}  // namespace
}  // namespace ui_test
