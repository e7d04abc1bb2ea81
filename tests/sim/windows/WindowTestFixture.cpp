/*
 * Turns each window callback into an entry in a Recorder, so that tests can check what arrived, in
 * which order and as which plug-in. The window's refcon carries the recorder: create passes its
 * address to the simulator, and the callbacks cast it back. Input callbacks then return the result
 * the recorder holds, which lets a test refuse an event. SetUp must run before create, since the
 * windows belong to the plug-in it adds.
 */
#include "WindowTestFixture.h"

#include <GL/gl.h>

namespace windows_test {

namespace {

Recorder& Of(void* refcon) { return *static_cast<Recorder*>(refcon); }

xpsim::PluginId Current() { return xpsim::Simulator::instance().plugins().current(); }

void Draw(XPLMWindowID, void* refcon) {
    // Reads the real OpenGL state, so drawing needs a current context.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Of(refcon).events.push_back({"draw", 0, 0, 0, viewport[2], viewport[3], Current()});
}

int Click(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    Of(refcon).events.push_back({"click", x, y, status, 0, 0, Current()});
    return Of(refcon).clickResult;
}

int RightClick(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    Of(refcon).events.push_back({"right", x, y, status, 0, 0, Current()});
    return Of(refcon).clickResult;
}

void Key(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void* refcon, int losingFocus) {
    // Going through unsigned char keeps codes from 0x80 up positive. A losing-focus call is stored
    // as 1000 plus its flag, which no character, at most 255, can equal.
    Of(refcon).events.push_back({"key", 0, 0, flags, static_cast<unsigned char>(virtualKey),
                                 losingFocus ? 1000 + losingFocus : static_cast<unsigned char>(key), Current()});
}

XPLMCursorStatus Cursor(XPLMWindowID, int x, int y, void* refcon) {
    Of(refcon).events.push_back({"cursor", x, y, 0, 0, 0, Current()});
    return Of(refcon).cursorResult;
}

int Wheel(XPLMWindowID, int x, int y, int wheel, int clicks, void* refcon) {
    Of(refcon).events.push_back({"wheel", x, y, clicks, wheel, 0, Current()});
    return Of(refcon).wheelResult;
}

}  // namespace

// Returns copies in the order received, so a picked list does not change when more events arrive.
std::vector<Recorder::Event> Recorder::only(const std::string& what) const {
    std::vector<Event> picked;
    for (const auto& e : events) {
        if (e.what == what) picked.push_back(e);
    }
    return picked;
}

void WindowTest::SetUp() {
    sim().reset();
    plugin = sim().addTestPlugin("Window probe", "org.selvara.test.windows");
}

XPLMWindowID WindowTest::create(Recorder& recorder, xpsim::Box g, XPLMWindowDecoration decoration,
                                XPLMWindowLayer layer) {
    XPLMCreateWindow_t params{};
    params.structSize = sizeof(params);
    params.left = g.left;
    params.top = g.top;
    params.right = g.right;
    params.bottom = g.bottom;
    params.visible = 1;
    params.drawWindowFunc = Draw;
    params.handleMouseClickFunc = Click;
    params.handleKeyFunc = Key;
    params.handleCursorFunc = Cursor;
    params.handleMouseWheelFunc = Wheel;
    // The recorder is held by address, so it must stay alive and in place as long as callbacks can
    // run.
    params.refcon = &recorder;
    params.decorateAsFloatingWindow = decoration;
    params.layer = layer;
    params.handleRightClickFunc = RightClick;
    // Creating the window inside this scope makes the test plug-in its owner, which is why the
    // callbacks run under that id.
    auto scope = sim().asPlugin(plugin);
    return XPLMCreateWindowEx(&params);
}

}  // namespace windows_test
