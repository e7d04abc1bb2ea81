/*
 * Checks the order, phases and owner of command handler calls in the simulated SDK. Each test
 * registers Record with its own Handler as refcon, triggers the command, and compares the shared
 * Calls list with the exact sequence expected. The Handler decides whether the call chain goes on
 * and whether the handler removes itself. SetUp empties Calls, because the list outlives a single
 * test.
 */
#include "SimTestFixture.h"

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"

#include <string>
#include <vector>

namespace {

// Every handler call: "<tag>:<phase>@<plug-in id>".
std::vector<std::string> Calls;

struct Handler {
    std::string tag;
    int result = 1;
    XPLMCommandRef unregisterOnCall = nullptr;  // unregisters itself when set
};

int Record(XPLMCommandRef command, XPLMCommandPhase phase, void* refcon) {
    auto* h = static_cast<Handler*>(refcon);
    Calls.push_back(h->tag + ":" + std::to_string(phase) + "@" + std::to_string(XPLMGetMyID()));
    // Removal must repeat the values used to register, and the 1 is fixed here, so this works for
    // handlers added with before set to true.
    if (h->unregisterOnCall != nullptr) XPLMUnregisterCommandHandler(command, Record, 1, refcon);
    return h->result;
}

class CommandTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        Calls.clear();
        plugin = sim().addTestPlugin("Handlers", "test.handlers");
        command = XPLMCreateCommand("test/cmd", "A test command");
    }

    void add(Handler& h, bool before) {
        auto as = sim().asPlugin(plugin);
        XPLMRegisterCommandHandler(command, Record, before ? 1 : 0, &h);
    }

    std::string at() const { return "@" + std::to_string(plugin); }

    xpsim::PluginId plugin = 0;
    XPLMCommandRef command = nullptr;
};

TEST_F(CommandTest, CreateFindsExistingAndFindNeedsName) {
    EXPECT_EQ(XPLMCreateCommand("test/cmd", "other"), command);
    EXPECT_EQ(XPLMFindCommand("test/cmd"), command);
    EXPECT_EQ(XPLMFindCommand("test/none"), nullptr);
}

TEST_F(CommandTest, BeforeHandlersRunFirstAsTheirOwner) {
    Handler after{"after"}, before{"before"};
    add(after, false);
    add(before, true);
    XPLMCommandOnce(command);
    // The one added second runs first because it is a before handler. Phase 0 is the beginning and
    // phase 2 the end, and both handlers see one phase before the next starts.
    EXPECT_EQ(Calls, (std::vector<std::string>{"before:0" + at(), "after:0" + at(), "before:2" + at(),
                                               "after:2" + at()}));
}

TEST_F(CommandTest, HeldCommandContinuesEachFrameUntilEnd) {
    Handler h{"h"};
    add(h, true);
    XPLMCommandBegin(command);
    sim().runFrames(2);
    XPLMCommandEnd(command);
    sim().runFrame();
    XPLMCommandEnd(command);  // not held any more: nothing
    // Two held frames give two calls with phase 1. The frame after the end adds none.
    EXPECT_EQ(Calls, (std::vector<std::string>{"h:0" + at(), "h:1" + at(), "h:1" + at(), "h:2" + at()}));
}

TEST_F(CommandTest, HandlerReturningZeroStopsTheRest) {
    Handler stop{"stop", 0}, later{"later"}, after{"after"};
    add(stop, true);
    add(later, true);
    add(after, false);
    // Running the command succeeds even though a handler stops it. The 0 ends the chain for later
    // before handlers as well as for the after handlers.
    EXPECT_TRUE(sim().runCommand("test/cmd", xpsim::CommandCall::Begin));
    EXPECT_EQ(Calls, std::vector<std::string>{"stop:0" + at()});
}

TEST_F(CommandTest, UnregisteringInsideAHandlerIsSafe) {
    Handler self{"self", 1, command}, next{"next"};
    add(self, true);
    add(next, true);
    XPLMCommandOnce(command);
    // The handler removes itself during phase 0. The next one still runs in that phase, and phase
    // 2 reaches it alone.
    EXPECT_EQ(Calls, (std::vector<std::string>{"self:0" + at(), "next:0" + at(), "next:2" + at()}));
}

TEST_F(CommandTest, HandlersOfDisabledOrRemovedPluginsDoNotRun) {
    Handler h{"h"};
    add(h, true);
    sim().disablePlugin(plugin);
    XPLMCommandOnce(command);
    EXPECT_TRUE(Calls.empty());
    // Enabled again first, so that the second silence comes from the removal and not from the
    // plug-in still being disabled.
    sim().enablePlugin(plugin);
    sim().removePlugin(plugin);
    XPLMCommandOnce(command);
    EXPECT_TRUE(Calls.empty());
}

}  // namespace
