#pragma once
// The plug-in's status and configuration window: a list pane (General, Intercept, one entry
// per intruder) and the selected page beside it. It shares no memory with the traffic engine:
// everything it shows or edits is a published dataref, bound by name and read and written
// through X-Plane as any other client would. ImGui keeps the instance's address (draw
// callback, closed-window hook), so it never moves; build it after the engine has published
// its datarefs and after the ImGui layer has started, destroy it after the layer's shutdown.
#include "dataref/DataRef.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BrowserPopup;
struct IntruderPageMemo;

class TCASStatusWindow {
public:
    // Page numbers: the Fighter page, the General page, then kFirstIntruderPage + slot.
    static constexpr int kFighterPage = -1;
    static constexpr int kGeneralPage = 0;
    static constexpr int kFirstIntruderPage = 1;
    static constexpr std::size_t kCslFolderTextSize = 1024;

    // Binds every dataref; throws a runtime error "Invalid DataRef: <name>" when one is missing.
    // Registers the draw callback and the closed-window hook with the ImGui layer.
    TCASStatusWindow();
    // Releases the members only: the layer's shutdown has already dropped the callback and hook.
    ~TCASStatusWindow();
    TCASStatusWindow(const TCASStatusWindow&) = delete;
    TCASStatusWindow& operator=(const TCASStatusWindow&) = delete;

    // Every visibility change is written to quorl/config/window_visible (the settings file
    // keeps it across restarts).
    void show();
    void hide();
    void toggle();
    void setVisible(bool visible);
    // Shows the window on its General page.
    void showGeneralPage();
    bool isVisible() const { return visible_; }
    int selectedPage() const { return selectedPage_; }
    // What a click in the list pane selects.
    void selectPage(int page) { selectedPage_ = page; }

    // One frame of the window; the layer runs it only while the window is visible.
    void draw();

    // The list pane's actions. Removing moves the later intruders up one slot.
    void removeIntruder(int first);
    // quorl/config/num_targets when below the slot count, else -1.
    int nextFreeIntruderSlot() const;
    void addIntruder();

    // Distinct airline codes of one type, sorted, always beginning with "".
    using AirlineList = std::vector<std::string>;
    // Rebuilds the catalogue only when XPMP2's model count changed (and is above 0).
    void refreshModelCatalogue();
    const std::vector<std::string>& types() const { return types_; }
    // The catalogue's airlines of a type; an empty list when the type is not catalogued.
    const AirlineList& airlinesOf(std::string_view type) const;
    std::uint32_t typeCount() const { return typeCount_; }
    std::uint32_t typeAndAirlineCount() const { return typeAndAirlineCount_; }
    std::uint32_t typedModelCount() const { return typedModelCount_; }
    // The General page's folder browser (never shown in the Windows build).
    const BrowserPopup& cslFolderBrowser() const { return *cslFolderBrowser_; }

private:
    void drawListPane();
    void drawBlockedBanner();
    void drawPage();
    void drawGeneralPage();
    void drawFighterPage();
    void drawIntruderPage(int slot);

    // The intruder count as the list pane uses it: num_targets limited to 0..slot count.
    int shownIntruderCount() const;

    // General page parts.
    void drawAboutFrame();
    void drawCslFrame();
    void drawCslFolderField(const std::string& folderList);
    void drawGeneralSettingsFrame();
    void drawGeneralStatusFrame();

    void writeVisible();
    // The element count of quorl/config/enabled, at most the bound type and airline slots.
    int boundSlotCount() const;

    int maxIntruderCount_ = 0;
    int selectedPage_ = kGeneralPage;
    bool visible_ = false;

    // Model catalogue.
    bool catalogueBuilt_ = false;
    std::vector<std::string> types_;
    std::map<std::string, AirlineList, std::less<>> airlinesByType_;
    int cataloguedModelCount_ = 0;
    std::uint32_t typeCount_ = 0;
    std::uint32_t typeAndAirlineCount_ = 0;
    std::uint32_t typedModelCount_ = 0;

    // Settings shared by every intruder, and the engine's status strings.
    DataRef<int> numTargets_;
    DataRef<float> raRateFpm_;
    DataRef<int> autoRegenerate_;
    DataRef<int> windowVisible_;
    DataRef<int> xpTcasAlert_;
    DataRef<std::string> cslPath_;
    DataRef<std::string> tcasBlockedBy_;
    DataRef<int> cslRescanRequested_;
    DataRef<int> fighterIgnoreGroundGate_;
    DataRef<std::string> cslCustomPath_;
    // Those strings as read this frame; kept, so that reading them every frame allocates
    // only when one grows.
    std::string cslPathText_;
    std::string tcasBlockedByText_;
    std::string cslCustomPathText_;
    // The additional folder's normal form, and the spelling it was made from.
    std::string cslCustomPathNormal_;
    std::string cslCustomPathNormalOf_;

    // General page's additional-CSL-folder field.
    std::array<char, kCslFolderTextSize> cslFolderText_{};
    std::unique_ptr<BrowserPopup> cslFolderBrowser_;
    bool cslFolderFieldActive_ = false;

    // What the Intruder page keeps from frame to frame.
    std::unique_ptr<IntruderPageMemo> intruderPageMemo_;

    // Per-intruder settings, element k for slot k.
    DataRef<std::vector<int>> enabled_;
    DataRef<std::vector<float>> distanceNm_;
    DataRef<std::vector<float>> bearingDeg_;
    DataRef<std::vector<float>> altitudeOffsetFt_;
    DataRef<std::vector<float>> speedKt_;
    DataRef<std::vector<int>> raReactionEnabled_;
    DataRef<std::vector<float>> taToRaExtendSec_;
    DataRef<std::vector<int>> taOnly_;
    DataRef<std::vector<float>> lateralOffsetDirDeg_;
    DataRef<std::vector<float>> lateralOffsetFt_;
    DataRef<std::vector<int>> collisionDetectionEnabled_;
    DataRef<std::vector<int>> repositionRequested_;

    // Per-intruder status.
    DataRef<std::vector<float>> rangeNm_;
    DataRef<std::vector<float>> verticalSepFt_;
    DataRef<std::vector<float>> timeToCpaSec_;
    DataRef<std::vector<int>> raActive_;
    DataRef<std::vector<int>> raSense_;
    DataRef<std::vector<int>> taOnlyFleeing_;
    DataRef<std::vector<float>> groundSpeedKt_;
    DataRef<std::vector<float>> unreachableCountdownSec_;
    DataRef<float> collisionHorizontalFt_;
    DataRef<float> collisionVerticalFt_;

    // Own aircraft.
    DataRef<float> ownTruePsi_;
    DataRef<float> ownHpath_;
    DataRef<float> ownGroundSpeed_;
    DataRef<float> ownYAgl_;
    DataRef<float> ownElevation_;

    // Fighter settings.
    DataRef<int> fighterEnabled_;
    DataRef<float> fighterPositionDirDeg_;
    DataRef<float> fighterPositionDistanceFt_;
    DataRef<float> fighterAltitudeOffsetFt_;
    DataRef<int> fighterRepositionRequested_;
    DataRef<int> fighterRockWingsRequested_;

    // Fighter status.
    DataRef<int> fighterActive_;
    DataRef<float> fighterRangeNm_;
    DataRef<float> fighterVerticalSepFt_;
    DataRef<float> fighterTimeToCpaSec_;
    DataRef<int> fighterPhase_;
    DataRef<float> fighterHeadingDeg_;
    DataRef<float> fighterSpeedKt_;

    // Aircraft type and airline strings, made after the rest.
    static constexpr int kStringSlots = 8;
    std::array<std::optional<DataRef<std::string>>, kStringSlots> intruderType_;
    std::array<std::optional<DataRef<std::string>>, kStringSlots> intruderAirline_;
    std::optional<DataRef<std::string>> fighterType_;
    std::optional<DataRef<std::string>> fighterAirline_;
};

// The ImGui layer's closed-window hook: hides the window when its X-Plane window was closed.
void OnStatusWindowClosed(const char* windowName);
