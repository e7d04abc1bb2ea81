/*
 * Checks how sole control of the AI aircraft passes between plug-ins. A refused plug-in leaves a
 * callback, which runs on a frame after the planes become free and may try to acquire them again.
 * Tests switch between plug-ins with short identity scopes and ask the simulator who is in control
 * after each step. They also cover the release forced by disabling the holder and the message that
 * asks a holder to let go.
 */
#include "SimTestFixture.h"

#include "XPLMPlanes.h"
#include "XPLMPlugin.h"

#include <vector>

namespace {

using xpsim::PluginId;

// The starting values -2 and -1 are neither an ID nor a result these tests expect, so a callback
// that never ran can be told from one that did.
struct Waiter {
    std::vector<int> calledAtFrame;
    PluginId calledAs = -2;
    bool retry = false;  // tries to acquire again from the callback
    int granted = -1;
};

void Available(void* refcon) {
    auto* w = static_cast<Waiter*>(refcon);
    w->calledAtFrame.push_back(XPLMGetCycleNumber());
    w->calledAs = XPLMGetMyID();
    // Passes itself and the same refcon again, so a refused retry would leave the plug-in waiting
    // once more.
    if (w->retry) w->granted = XPLMAcquirePlanes(nullptr, Available, refcon);
}

// Messages received by the "holder" plug-in: (from, message).
std::vector<std::pair<int, int>> Received;
// The entry point has no refcon, so messages go to a global list, which SetUp clears between
// tests.
void ReceiveMessage(int from, int message, void*) { Received.emplace_back(from, message); }

class PlanesTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        Received.clear();
        xpsim::PluginEntryPoints entry;
        entry.receiveMessage = ReceiveMessage;
        holder = sim().addTestPlugin("Holder", "test.holder", entry);
        rival = sim().addTestPlugin("Rival", "test.rival");
    }

    // Pass a null waiter only where the planes will be granted, because Available writes through
    // this pointer.
    int acquire(PluginId as, Waiter* waiter) {
        auto scope = sim().asPlugin(as);
        return XPLMAcquirePlanes(nullptr, Available, waiter);
    }
    void release(PluginId as) {
        auto scope = sim().asPlugin(as);
        XPLMReleasePlanes();
    }
    // Gives the ID of the plug-in holding the planes, or -1 when none does.
    static PluginId controller() {
        int total = 0, active = 0;
        XPLMPluginID id = -2;
        XPLMCountAircraft(&total, &active, &id);
        return id;
    }

    PluginId holder = 0, rival = 0;
};

TEST_F(PlanesTest, TryLockReportsTheController) {
    EXPECT_EQ(controller(), -1);
    EXPECT_EQ(acquire(holder, nullptr), 1);
    EXPECT_EQ(acquire(holder, nullptr), 1);  // already holding
    EXPECT_EQ(controller(), holder);
    Waiter w;
    EXPECT_EQ(acquire(rival, &w), 0);
    release(rival);  // not the holder: nothing
    EXPECT_EQ(controller(), holder);
}

TEST_F(PlanesTest, RefusedCallerIsCalledBackOnTheFrameAfterRelease) {
    acquire(holder, nullptr);
    Waiter w;
    w.retry = true;
    acquire(rival, &w);
    sim().runFrames(3);
    EXPECT_TRUE(w.calledAtFrame.empty());  // planes still held
    release(holder);
    EXPECT_TRUE(w.calledAtFrame.empty());  // not inside the release
    sim().runFrame();
    // Frames 1 to 3 passed with the planes held, so the first frame after the release is 4.
    EXPECT_EQ(w.calledAtFrame, std::vector<int>{4});
    EXPECT_EQ(w.calledAs, rival);
    EXPECT_EQ(w.granted, 1);
    EXPECT_EQ(controller(), rival);
    sim().runFrames(2);
    EXPECT_EQ(w.calledAtFrame.size(), 1u);  // called once
}

// Both wait, but the rival asked first and takes the planes inside its callback. The third plug-in
// is then not called; it keeps its place until the next release.
TEST_F(PlanesTest, FirstWaiterToAcquireKeepsTheOthersWaiting) {
    const PluginId third = sim().addTestPlugin("Third", "test.third");
    acquire(holder, nullptr);
    Waiter second, last;
    second.retry = true;
    last.retry = true;
    acquire(rival, &second);
    acquire(third, &last);
    release(holder);
    sim().runFrame();
    EXPECT_EQ(controller(), rival);
    EXPECT_TRUE(last.calledAtFrame.empty());
    release(rival);
    sim().runFrame();
    EXPECT_EQ(controller(), third);
}

TEST_F(PlanesTest, DisablingTheHolderFreesThePlanes) {
    acquire(holder, nullptr);
    Waiter w;
    acquire(rival, &w);
    sim().disablePlugin(holder);
    EXPECT_EQ(controller(), -1);
    sim().runFrame();
    EXPECT_EQ(w.calledAtFrame.size(), 1u);
    EXPECT_NE(sim().log().find("planes released by Holder (#1) (disabled)"), std::string::npos);
}

TEST_F(PlanesTest, ReleaseRequestReachesTheHolderFromTheAsker) {
    acquire(holder, nullptr);
    {
        auto as = sim().asPlugin(rival);
        XPLMSendMessageToPlugin(controller(), XPLM_MSG_RELEASE_PLANES, nullptr);
    }
    // No frame has run since the sending, so the message was delivered inside the call.
    EXPECT_EQ(Received, (std::vector<std::pair<int, int>>{{rival, XPLM_MSG_RELEASE_PLANES}}));
    // Broadcasts from the simulator reach enabled plug-ins only.
    sim().disablePlugin(holder);
    sim().sendMessage(xpsim::kNoPluginId, XPLM_MSG_AIRPORT_LOADED);
    // Still just the request from above; the disabled holder did not get the broadcast.
    EXPECT_EQ(Received.size(), 1u);
}

}  // namespace
