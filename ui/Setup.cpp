// Set-up and tear-down of the layer, and its registries of draw callbacks and hooks.
#include "LayerState.h"
#include "Renderer.h"
#include "Style.h"

#include "PluginPaths.h"
#include "log/Log.h"

#include "XPLMProcessing.h"

#include "imgui.h"

#include <algorithm>

namespace XPlaneImGui {

int DrawCallbackIdCounter = 0;

LayerState& State() {
    static LayerState state;
    return state;
}

std::filesystem::path LibraryFolder() {
    return std::filesystem::path(State().pluginPath).parent_path();
}

void Init() {
    InitLogging("ImGui::XP");
    auto& state = State();
    // A new start asks X-Plane afresh about its monitors and their scale.
    state.globalMonitors.invalidate();
    state.osMonitors.invalidate();
    state.framebufferScale = 1.0f;
    state.pluginPath = PluginLibraryPath();

    const std::string iniPath = (LibraryFolder() / "imgui.ini").string();
    LogInfo("ImGui ini path: " + iniPath);

    IMGUI_CHECKVERSION();
    state.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(state.context);
    ImGuiIO& io = ImGui::GetIO();
    // The layer reads and writes the layout file itself.
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    LoadIniSettings(iniPath);

    const bool rendering = InitRenderer();
    ApplyStyle(ImGui::GetStyle());
    // Without a renderer no frame can be drawn, so none is built.
    if (rendering) XPLMRegisterFlightLoopCallback(GuardedFlightLoop, -1.0f, nullptr);
    LogInfo("ImGui initialized for X-Plane.");
}

void Shutdown() {
    auto& state = State();
    XPLMUnregisterFlightLoopCallback(GuardedFlightLoop, nullptr);
    // The owners are shutting down too: their windows go without the closed hook.
    for (const auto& record : state.records) XPLMDestroyWindow(record->window);
    state.records.clear();
    state.drawCallbacks.clear();
    state.pendingCallbacks.clear();
    state.pendingRemovals.clear();
    state.windowClosedHook = nullptr;
    state.keyHook = nullptr;
    ShutdownRenderer();
    // The context goes even when the save or the log line below fails: the library may be
    // unloaded next.
    struct ContextRelease {
        LayerState& state;
        ~ContextRelease() {
            // The fonts belong to the context's atlas and die with it.
            state.fonts.clear();
            state.dimming.reset();
            ImGui::DestroyContext(ImGui::GetCurrentContext());
            state.context = nullptr;
        }
    } release{state};
    SaveIniSettings();
    LogInfo("ImGui shutdown for X-Plane.");
}

void AddDrawCallback(const DrawCallback& callback) {
    auto& state = State();
    (state.runningCallbacks ? state.pendingCallbacks : state.drawCallbacks).push_back(callback);
}

void RemoveDrawCallback(const DrawCallback& callback) {
    auto& state = State();
    if (state.runningCallbacks) {
        state.pendingRemovals.push_back(callback.id);
        return;
    }
    auto& callbacks = state.drawCallbacks;
    const auto it = std::find_if(callbacks.begin(), callbacks.end(),
                                 [&](const DrawCallback& c) { return c.id == callback.id; });
    if (it != callbacks.end()) callbacks.erase(it);
}

void RunDrawCallbacks() {
    auto& state = State();
    // A callback that adds or removes callbacks must not disturb the list being run:
    // such changes wait until the run is over.
    state.runningCallbacks = true;
    for (const DrawCallback& callback : state.drawCallbacks) {
        if (!RunsThisFrame(callback)) continue;
        callback.function();
    }
    state.runningCallbacks = false;
    for (const int id : state.pendingRemovals) RemoveDrawCallback(DrawCallback{{}, nullptr, id});
    state.pendingRemovals.clear();
    for (const DrawCallback& callback : state.pendingCallbacks) state.drawCallbacks.push_back(callback);
    state.pendingCallbacks.clear();
}

void SetKeyHook(KeyHook hook) { State().keyHook = hook; }
void SetWindowClosedHook(WindowClosedHook hook) { State().windowClosedHook = hook; }

}  // namespace XPlaneImGui
