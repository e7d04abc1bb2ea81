// The status window's frame: bindings, visibility, the list pane, adding and removing
// intruders, the TCAS-blocked banner and the model catalogue. The pages live in their own
// files.
#include "TCASStatusWindow.h"

#include "BrowserPopup.h"
#include "IntruderPageMemo.h"
#include "PageStyle.h"
#include "PluginIdentity.h"
#include "StatusWidgets.h"
#include "XPlaneImGui.h"

#include "XPMPMultiplayer.h"

#include "imgui.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>

namespace {

// Reached by the closed-window hook, a plain function; set by the constructor.
TCASStatusWindow* Instance = nullptr;

// ImU32 holds alpha, blue, green, red from the high byte down in ImGui's default layout, so
// 0xff1f6b1f is opaque with red 1f, green 6b, blue 1f, and 0xff24248c has red 8c.
constexpr ImU32 kDotGreen = 0xff1f6b1f;
constexpr ImU32 kDotRed = 0xff24248c;
constexpr float kDotRadius = 4.0f;

constexpr float kListPaneWidth = 150.0f;
constexpr ImVec2 kFirstPosition(50.0f, 50.0f);
constexpr ImVec2 kFirstSize(960.0f, 620.0f);
constexpr ImVec2 kMinimumSize(760.0f, 460.0f);

constexpr char kCslBrowserTitle[] = "Select a folder containing CSL model packages";

constexpr char kBannerHelp[] =
    "Only one plugin at a time can drive X-Plane's TCAS display. That plugin currently holds it and has not "
    "given it up, so Selvara cannot show its intruders yet. Release TCAS in that plugin (for LiveTraffic: the "
    "\"TCAS controlled\" menu item; for xPilot: \"Release TCAS Control\") and Selvara takes over automatically.";

// Separates type and airline in the keys of the pair count; no ICAO code holds it.
constexpr char kPairSeparator = '\x1f';

// Numbers in these names start at 1 while slots start at 0, so callers pass slot + 1: slot 0 with
// "airline" gives "quorl/intruder/1/airline".
std::string IntruderStringName(int number, const char* leaf)
{
    return "quorl/intruder/" + std::to_string(number) + "/" + leaf;
}

std::filesystem::path WorkingDirectory()
{
    // The error_code overload reports a failure instead of throwing out of the constructor; the
    // folder browser then gets an empty path.
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : directory;
}

// A filled dot at the start of a list line, then the cursor after it on the same line.
void StatusDot(bool on)
{
    const float height = ImGui::GetTextLineHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + kDotRadius, at.y + 0.5f * height), kDotRadius,
                                                on ? kDotGreen : kDotRed);
    // The circle goes straight into the draw list and takes up no layout space, so a Dummy of the
    // same 8-pixel width moves the cursor past it. With the gap of 6, the text starts 14 pixels
    // after the dot.
    ImGui::Dummy(ImVec2(2.0f * kDotRadius, height));
    ImGui::SameLine(0.0f, 6.0f);
}

template <typename Binding>
void CopyElement(Binding& binding, int from, int to)
{
    binding.setAt(to, binding.getAt(from));
}

// airlinesOf returns a reference, so its "not found" answer needs an object that outlives the
// call.
const std::vector<std::string> kNoAirlines;

}  // namespace

TCASStatusWindow::TCASStatusWindow()
    : numTargets_("quorl/config/num_targets"),
      raRateFpm_("quorl/config/ra_rate_fpm"),
      autoRegenerate_("quorl/config/auto_regenerate"),
      windowVisible_("quorl/config/window_visible"),
      xpTcasAlert_("quorl/status/xp_tcas_alert"),
      cslPath_("quorl/status/csl_path"),
      tcasBlockedBy_("quorl/status/tcas_blocked_by"),
      cslRescanRequested_("quorl/config/csl_rescan_requested"),
      fighterIgnoreGroundGate_("quorl/debug/fighter_ignore_ground_gate"),
      cslCustomPath_("quorl/config/csl_custom_path"),
      enabled_("quorl/config/enabled"),
      distanceNm_("quorl/config/distance_nm"),
      bearingDeg_("quorl/config/bearing_deg"),
      altitudeOffsetFt_("quorl/config/altitude_offset_ft"),
      speedKt_("quorl/config/speed_kt"),
      raReactionEnabled_("quorl/config/ra_reaction_enabled"),
      taToRaExtendSec_("quorl/config/ta_to_ra_extend_sec"),
      taOnly_("quorl/config/ta_only"),
      lateralOffsetDirDeg_("quorl/config/lateral_offset_dir_deg"),
      lateralOffsetFt_("quorl/config/lateral_offset_ft"),
      collisionDetectionEnabled_("quorl/config/collision_detection_enabled"),
      repositionRequested_("quorl/config/reposition_requested"),
      rangeNm_("quorl/status/range_nm"),
      verticalSepFt_("quorl/status/vertical_sep_ft"),
      timeToCpaSec_("quorl/status/time_to_cpa_sec"),
      raActive_("quorl/status/ra_active"),
      raSense_("quorl/status/ra_sense"),
      taOnlyFleeing_("quorl/status/ta_only_fleeing"),
      groundSpeedKt_("quorl/status/ground_speed_kt"),
      unreachableCountdownSec_("quorl/status/unreachable_countdown_sec"),
      collisionHorizontalFt_("quorl/status/collision_horizontal_ft"),
      collisionVerticalFt_("quorl/status/collision_vertical_ft"),
      ownTruePsi_("sim/flightmodel/position/true_psi"),
      ownHpath_("sim/flightmodel/position/hpath"),
      ownGroundSpeed_("sim/flightmodel/position/groundspeed"),
      ownYAgl_("sim/flightmodel/position/y_agl"),
      ownElevation_("sim/flightmodel/position/elevation"),
      fighterEnabled_("quorl/config/fighter/enabled"),
      fighterPositionDirDeg_("quorl/config/fighter/position_dir_deg"),
      fighterPositionDistanceFt_("quorl/config/fighter/position_distance_ft"),
      fighterAltitudeOffsetFt_("quorl/config/fighter/altitude_offset_ft"),
      fighterRepositionRequested_("quorl/config/fighter/reposition_requested"),
      fighterRockWingsRequested_("quorl/config/fighter/rock_wings_requested"),
      fighterActive_("quorl/status/fighter/active"),
      fighterRangeNm_("quorl/status/fighter/range_nm"),
      fighterVerticalSepFt_("quorl/status/fighter/vertical_sep_ft"),
      fighterTimeToCpaSec_("quorl/status/fighter/time_to_cpa_sec"),
      fighterPhase_("quorl/status/fighter/phase"),
      fighterHeadingDeg_("quorl/status/fighter/heading_deg"),
      fighterSpeedKt_("quorl/status/fighter/speed_kt")
{
    Instance = this;
    maxIntruderCount_ = boundSlotCount();
    // The engine has loaded the settings file: the window comes up as it was left.
    visible_ = windowVisible_.get() != 0;

    cslFolderBrowser_ = std::make_unique<BrowserPopup>(
        BrowserPopup::PickFolders | BrowserPopup::EscapeCloses | BrowserPopup::NewFolderButton, WorkingDirectory());
    cslFolderBrowser_->setTitle(kCslBrowserTitle);
    intruderPageMemo_ = std::make_unique<IntruderPageMemo>();

    static_assert(kIntruderNames.size() == kStringSlots);
    for (int slot = 0; slot < kStringSlots; ++slot) {
        intruderType_[slot].emplace(IntruderStringName(slot + 1, "icao_type"));
        intruderAirline_[slot].emplace(IntruderStringName(slot + 1, "airline"));
    }
    fighterType_.emplace("quorl/fighter/icao_type");
    fighterAirline_.emplace("quorl/fighter/airline");

    XPlaneImGui::AddDrawCallback({[this] { draw(); }, &visible_, XPlaneImGui::DrawCallbackIdCounter++});
    XPlaneImGui::SetWindowClosedHook(&OnStatusWindowClosed);
}

TCASStatusWindow::~TCASStatusWindow() = default;

int TCASStatusWindow::boundSlotCount() const
{
    // The smaller size wins, as an intruder needs both its array elements and its type and airline
    // strings: 20 elements give 8 slots, 5 elements give 5.
    return static_cast<int>(std::min<std::size_t>(enabled_.size(), kStringSlots));
}

void TCASStatusWindow::writeVisible()
{
    windowVisible_.set(visible_ ? 1 : 0);
}

void TCASStatusWindow::show()
{
    setVisible(true);
}

void TCASStatusWindow::hide()
{
    setVisible(false);
}

void TCASStatusWindow::toggle()
{
    setVisible(!visible_);
}

// show, hide, toggle, showGeneralPage and the closed-window hook all come through here, which
// keeps the flag and its dataref in step.
void TCASStatusWindow::setVisible(bool visible)
{
    visible_ = visible;
    writeVisible();
}

void TCASStatusWindow::showGeneralPage()
{
    setVisible(true);
    selectedPage_ = kGeneralPage;
}

void OnStatusWindowClosed(const char* windowName)
{
    // The name has to match the one draw() passes to ImGui::Begin; closing another window of the
    // layer changes nothing here. Instance is null until a window has been constructed.
    if (Instance && windowName && std::strcmp(windowName, kPluginName) == 0)
        Instance->setVisible(false);
}

void TCASStatusWindow::draw()
{
    // Refreshed before anything is drawn, since the list pane, the Add button and removal all take
    // their limit from this count.
    maxIntruderCount_ = boundSlotCount();
    refreshModelCatalogue();

    // FirstUseEver applies position and size only when ImGui has no stored values for this window,
    // so what the user moved or resized is kept.
    ImGui::SetNextWindowPos(kFirstPosition, ImGuiCond_FirstUseEver, ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(kFirstSize, ImGuiCond_FirstUseEver);
    constexpr float kLargest = std::numeric_limits<float>::max();
    ImGui::SetNextWindowSizeConstraints(kMinimumSize, ImVec2(kLargest, kLargest));
    // No ImGui title bar or close button: the X-Plane window's decoration shows the title
    // (this name) and the close box.
    ImGui::Begin(kPluginName, nullptr, ImGuiWindowFlags_NoTitleBar);
    // The list pane runs before the detail pane, so a click on an entry, an addition or a removal
    // already decides which page is drawn in this same frame.
    drawListPane();
    ImGui::SameLine(0.0f, -1.0f);
    ImGui::BeginChild("TCASStatusWindow_Detail", ImVec2(0.0f, 0.0f));
    drawBlockedBanner();
    drawPage();
    ImGui::EndChild();
    ImGui::End();
}

void TCASStatusWindow::drawBlockedBanner()
{
    tcasBlockedBy_.readInto(tcasBlockedByText_);
    const std::string& holder = tcasBlockedByText_;
    if (holder.empty())
        return;
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(PageStyle::kWarningRed, "Waiting for plugin %s to release TCAS", holder.c_str());
    ImGui::PopTextWrapPos();
    HelpMarker(kBannerHelp);
    ImGui::Separator();
}

void TCASStatusWindow::drawPage()
{
    // The Fighter page is tested first because its number, -1, lies below the slot arithmetic. For
    // the rest, page 3 gives slot 2, and the General page, 0, gives slot -1 and so falls through
    // to the last branch.
    if (selectedPage_ == kFighterPage) {
        drawFighterPage();
        return;
    }
    const int slot = selectedPage_ - kFirstIntruderPage;
    // Only the list pane selects pages, so the slot is always one of the bound ones.
    if (slot >= 0 && slot < kStringSlots)
        drawIntruderPage(slot);
    else
        drawGeneralPage();
}

int TCASStatusWindow::shownIntruderCount() const
{
    // With 8 slots a count of 12 becomes 8 and -1 becomes 0. std::clamp needs its upper bound not
    // below the lower one, which holds because boundSlotCount is never negative.
    return std::clamp(numTargets_.get(), 0, maxIntruderCount_);
}

void TCASStatusWindow::drawListPane()
{
    ImGui::BeginChild("TCASStatusWindow_List", ImVec2(kListPaneWidth, 0.0f), ImGuiChildFlags_Borders);
    if (ImGui::Selectable("General", selectedPage_ == kGeneralPage))
        selectedPage_ = kGeneralPage;
    ImGui::Separator();

    StatusDot(fighterActive_.get() != 0);
    if (ImGui::Selectable("Intercept", selectedPage_ == kFighterPage))
        selectedPage_ = kFighterPage;
    ImGui::Separator();

    const float frameHeight = ImGui::GetFrameHeight();
    const int count = shownIntruderCount();
    for (int slot = 0; slot < count; ++slot) {
        ImGui::PushID(slot);
        StatusDot(enabled_.getAt(slot) != 0);
        const float width =
            ImGui::GetContentRegionAvail().x - frameHeight - ImGui::GetStyle().ItemSpacing.x;
        if (ImGui::Selectable(kIntruderNames[std::size_t(slot)], selectedPage_ == kFirstIntruderPage + slot, 0, ImVec2(width, 0.0f)))
            selectedPage_ = kFirstIntruderPage + slot;
        ImGui::SameLine(0.0f, -1.0f);
        const bool remove = ImGui::Button("x", ImVec2(frameHeight, 0.0f));
        ImGui::PopID();
        if (remove) {
            removeIntruder(slot);
            break;  // the list below has changed
        }
    }

    ImGui::Spacing();
    const int targets = numTargets_.get();
    ImGui::BeginDisabled(targets >= maxIntruderCount_ || targets < 0);
    if (ImGui::Button("Add Intruder", ImVec2(-1.0f, 0.0f)))
        addIntruder();
    ImGui::EndDisabled();
    ImGui::EndChild();
}

int TCASStatusWindow::nextFreeIntruderSlot() const
{
    const int targets = numTargets_.get();
    // Used slots are 0 to count - 1 without gaps, so the count itself is the next free slot: 3
    // intruders of 8 give slot 3. A negative count is returned as it is, and addIntruder refuses
    // it like -1.
    return targets < maxIntruderCount_ ? targets : -1;
}

void TCASStatusWindow::addIntruder()
{
    const int slot = nextFreeIntruderSlot();
    if (slot < 0)
        return;
    // Only the count grows; the slot's settings are not written, so the new intruder starts with
    // whatever values its elements hold.
    numTargets_.set(slot + 1);
    selectedPage_ = kFirstIntruderPage + slot;
}

void TCASStatusWindow::removeIntruder(int first)
{
    // A count outside the slots (written from outside) is taken as the nearest valid one.
    const int count = shownIntruderCount();
    if (first < 0 || first >= count)
        return;

    // The whole intruder moves up: every setting of each later slot, its type and airline,
    // so it keeps its encounter under the next lower number. Request flags stay.
    for (int slot = first; slot + 1 < count; ++slot) {
        const int from = slot + 1;
        CopyElement(enabled_, from, slot);
        CopyElement(distanceNm_, from, slot);
        CopyElement(bearingDeg_, from, slot);
        CopyElement(altitudeOffsetFt_, from, slot);
        CopyElement(speedKt_, from, slot);
        CopyElement(raReactionEnabled_, from, slot);
        CopyElement(taToRaExtendSec_, from, slot);
        CopyElement(taOnly_, from, slot);
        CopyElement(lateralOffsetDirDeg_, from, slot);
        CopyElement(lateralOffsetFt_, from, slot);
        CopyElement(collisionDetectionEnabled_, from, slot);
        intruderType_[slot]->set(intruderType_[from]->get());
        intruderAirline_[slot]->set(intruderAirline_[from]->get());
    }
    // The last slot still holds the settings it has just handed on, so it is switched off to leave
    // no second copy enabled. When the last intruder itself is removed, the loop does not run and
    // this line disables it.
    enabled_.setAt(count - 1, 0);
    numTargets_.set(count - 1);

    // The selection follows its intruder: with page 4 open, removing slot 1 (page 2) leaves page 3
    // selected. The General and Fighter pages have numbers below every intruder page, so neither
    // branch touches them.
    const int removedPage = kFirstIntruderPage + first;
    if (selectedPage_ == removedPage)
        selectedPage_ = kGeneralPage;
    else if (selectedPage_ > removedPage)
        --selectedPage_;
}

void TCASStatusWindow::refreshModelCatalogue()
{
    const int count = XPMPGetNumberOfInstalledModels();
    // A count of zero leaves the last catalogue in place instead of emptying it.
    if (count <= 0 || (catalogueBuilt_ && count == cataloguedModelCount_))
        return;

    // The sets sort and drop duplicates. Models B738/DLH twice, B738/BAW once and A320 without
    // airline give 2 types, 3 pairs and 4 typed models; the list for B738 becomes "", BAW, DLH.
    std::set<std::string> types;
    std::set<std::string> pairs;
    std::map<std::string, std::set<std::string>, std::less<>> airlines;
    std::uint32_t typed = 0;
    std::string name, type, airline, livery;
    for (int i = 0; i < count; ++i) {
        XPMPGetModelInfo2(i, name, type, airline, livery);
        if (type.empty())
            continue;
        types.insert(type);
        // Without the separator, "AB" with "C" and "A" with "BC" would make the same key and be
        // counted once.
        pairs.insert(type + kPairSeparator + airline);
        std::set<std::string>& ofType = airlines[type];
        // The empty code sorts first, which gives every list its leading "" entry. It is not added
        // to the pairs, so it does not raise their count.
        ofType.insert(std::string());
        ofType.insert(airline);
        ++typed;
    }

    types_.assign(types.begin(), types.end());
    // References handed out earlier by airlinesOf end here, so callers may hold one only until the
    // next rebuild.
    airlinesByType_.clear();
    for (const auto& [typeName, codes] : airlines)
        airlinesByType_.emplace(typeName, AirlineList(codes.begin(), codes.end()));
    typeCount_ = static_cast<std::uint32_t>(types.size());
    typeAndAirlineCount_ = static_cast<std::uint32_t>(pairs.size());
    typedModelCount_ = typed;
    // The full count is kept, models without a type included, because it is compared with XPMP2's
    // own number on the next frame; storing the typed count could force a rebuild every frame.
    cataloguedModelCount_ = count;
    catalogueBuilt_ = true;
}

const TCASStatusWindow::AirlineList& TCASStatusWindow::airlinesOf(std::string_view type) const
{
    // The map's transparent comparison lets the string_view be looked up without building a
    // std::string.
    const auto found = airlinesByType_.find(type);
    return found == airlinesByType_.end() ? kNoAirlines : found->second;
}
