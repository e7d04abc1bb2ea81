// The status window in process: the ImGui layer, the traffic engine publishing its datarefs
// (with the kit and our test CSL package, unless a test leaves them out) and the window,
// as one plug-in of the simulator stand-in, drawn with a real OpenGL context.
#pragma once

#include "LayerFixture.h"
#include "TCASStatusWindow.h"
#include "TCASTraffic.h"

#include "dataref/DataRef.h"

#include <memory>
#include <string>

namespace ui_test {

class WindowTest : public LayerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The engine (and the kit with the test models when withModels); then the window, unless
    // a test wants to set datarefs before the window is built.
    void startEngine(bool withModels = true);
    void buildWindow();
    TCASStatusWindow& window() { return *window_; }
    TCASTraffic& engine() { return *engine_; }

    // Dataref access as any client of the engine's datarefs (a binding made for the call).
    template <typename T>
    T get(const std::string& name)
    {
        return asPlugin([&] { return DataRef<T>(name).get(); });
    }
    template <typename T>
    void set(const std::string& name, const T& value)
    {
        asPlugin([&] { DataRef<T>(name).set(value); });
    }
    template <typename E>
    E getAt(const std::string& name, int index)
    {
        return asPlugin([&] { return DataRef<std::vector<E>>(name).getAt(index); });
    }
    template <typename E>
    void setAt(const std::string& name, int index, E value)
    {
        asPlugin([&] { DataRef<std::vector<E>>(name).setAt(index, value); });
    }

    // Calls on the window as the plug-in.
    template <typename F>
    auto onWindow(F f)
    {
        return asPlugin([&] { return f(*window_); });
    }

    // As the plug-in stops: the layer, the window, the engine; again does nothing.
    void stopAll();

private:
    static float EngineLoop(float, float, int, void* engine);

    std::unique_ptr<TCASTraffic> engine_;
    std::unique_ptr<TCASStatusWindow> window_;
    XPLMFlightLoopID engineLoop_ = nullptr;
};

}  // namespace ui_test
