/*
 * Checks in which frames flight loop callbacks run and what they are told. Each Loop is passed as
 * the refcon of its own flight loop, so a single Callback can serve them: it appends a Call to the
 * Loop and returns the interval stored there. Creating a loop does not start it; a test schedules
 * it, runs frames and compares the record. A negative interval counts frames, a positive one
 * seconds, and 0 leaves the loop unscheduled.
 */
#include "SimTestFixture.h"

#include "XPLMPlugin.h"
#include "XPLMProcessing.h"

#include <vector>

namespace {

struct Call {
    int frame;
    float sinceLastCall;
    float sinceLastLoop;
    int counter;
    int plugin;
};

// The simulator keeps this object's address as the refcon, so it must not move or go away while
// frames still run.
struct Loop {
    float next = -1.0f;           // returned from the callback
    int destroyAfter = 0;         // destroys itself on this call (counted from 1)
    XPLMFlightLoopID id = nullptr;
    std::vector<Call> calls;
    std::vector<int>* order = nullptr;  // shared log of which loop ran
    int tag = 0;
};

float Callback(float sinceLastCall, float sinceLastLoop, int counter, void* refcon) {
    auto* loop = static_cast<Loop*>(refcon);
    loop->calls.push_back({XPLMGetCycleNumber(), sinceLastCall, sinceLastLoop, counter, XPLMGetMyID()});
    if (loop->order != nullptr) loop->order->push_back(loop->tag);
    // The call is already recorded, so the size is this call's number. It is at least 1, and the
    // default of 0 therefore never destroys the loop.
    if (loop->destroyAfter == static_cast<int>(loop->calls.size())) XPLMDestroyFlightLoop(loop->id);
    return loop->next;
}

std::vector<int> Frames(const Loop& loop) {
    std::vector<int> frames;
    for (const Call& c : loop.calls) frames.push_back(c.frame);
    return frames;
}

class FlightLoopTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        plugin = sim().addTestPlugin("Loops", "test.loops");
    }

    XPLMFlightLoopID create(Loop& loop, XPLMFlightLoopPhaseType phase = xplm_FlightLoop_Phase_AfterFlightModel) {
        // The loop belongs to the plug-in that is current when it is created, which the callback
        // later sees through XPLMGetMyID.
        auto as = sim().asPlugin(plugin);
        XPLMCreateFlightLoop_t params{sizeof(XPLMCreateFlightLoop_t), phase, Callback, &loop};
        loop.id = XPLMCreateFlightLoop(&params);
        return loop.id;
    }

    xpsim::PluginId plugin = 0;
};

TEST_F(FlightLoopTest, IntervalsInFramesAndSeconds) {
    struct Case {
        float first;
        float next;
        std::vector<int> frames;  // of 12 frames at 10 fps
    };
    // A frame lasts 0.1 s, so 0.5 s falls on frames 5 and 10. In the last case the first call
    // comes after two frames and each later one 0.3 s, or three frames, on: 2, 5, 8, 11.
    const Case cases[] = {
        {-1.0f, -1.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {-3.0f, -3.0f, {3, 6, 9, 12}},
        {0.5f, 0.5f, {5, 10}},
        {-1.0f, 0.0f, {1}},     // 0 stops it
        {0.0f, -1.0f, {}},      // created but not scheduled
        {-2.0f, 0.3f, {2, 5, 8, 11}},
    };
    for (const Case& c : cases) {
        // Each case needs its frames counted from 1 again, and the reset also drops the plug-in,
        // which is why it is added anew.
        sim().reset();
        sim().clock().setFrameRate(10.0);
        plugin = sim().addTestPlugin("Loops", "test.loops");
        Loop loop;
        loop.next = c.next;
        XPLMScheduleFlightLoop(create(loop), c.first, 1);
        sim().runFrames(12);
        EXPECT_EQ(Frames(loop), c.frames) << c.first << " then " << c.next;
    }
}

TEST_F(FlightLoopTest, CallbackArgumentsAndOwner) {
    sim().clock().setFrameRate(10.0);
    Loop loop;
    loop.next = -2.0f;
    XPLMScheduleFlightLoop(create(loop), -1.0f, 1);
    sim().runFrames(3);
    // The calls come in frames 1 and 3. The second is therefore 0.2 s after the first but 0.1 s
    // after the previous frame, and its counter is 3, the number of the frame and not of the call.
    ASSERT_EQ(loop.calls.size(), 2u);
    EXPECT_NEAR(loop.calls[0].sinceLastCall, 0.1f, 1e-6);  // since it was scheduled at start
    EXPECT_NEAR(loop.calls[1].sinceLastCall, 0.2f, 1e-6);
    EXPECT_NEAR(loop.calls[1].sinceLastLoop, 0.1f, 1e-6);
    EXPECT_EQ(loop.calls[1].counter, 3);
    EXPECT_EQ(loop.calls[1].plugin, plugin);
    EXPECT_NEAR(XPLMGetElapsedTime(), 0.3f, 1e-6);
}

TEST_F(FlightLoopTest, HeldFramesCallEveryFrameLoopsWithTheTimeStandingStill) {
    sim().clock().setFrameRate(10.0);
    Loop everyFrame, inASecond;
    XPLMScheduleFlightLoop(create(everyFrame), -1.0f, 1);
    XPLMScheduleFlightLoop(create(inASecond), 1.0f, 1);
    sim().runFrames(2);
    for (int i = 0; i < 20; ++i) {  // two seconds of frames while a scenario waits
        sim().clock().hold();
        sim().runFrameCallbacks();
    }
    ASSERT_EQ(everyFrame.calls.size(), 22u);
    EXPECT_EQ(everyFrame.calls.back().counter, 22);
    EXPECT_EQ(everyFrame.calls.back().sinceLastCall, 0.0f);
    EXPECT_EQ(everyFrame.calls.back().sinceLastLoop, 0.0f);
    EXPECT_NEAR(XPLMGetElapsedTime(), 0.2f, 1e-6);
    EXPECT_TRUE(inASecond.calls.empty()) << "a loop due in seconds waits for the time";
    // Two frames before the hold and eight after it make 1.0 s, just when the waiting loop is due;
    // the 20 held frames add nothing.
    sim().runFrames(8);
    ASSERT_EQ(inASecond.calls.size(), 1u);
    EXPECT_NEAR(everyFrame.calls.back().sinceLastLoop, 0.1f, 1e-6) << "time moves again";
}

TEST_F(FlightLoopTest, BeforeFlightModelPhaseRunsFirst) {
    std::vector<int> order;
    Loop after, before;
    after.order = before.order = &order;
    after.tag = 2;
    before.tag = 1;
    // Scheduled in the opposite order to the one expected, so only the phase can explain the
    // result.
    XPLMScheduleFlightLoop(create(after, xplm_FlightLoop_Phase_AfterFlightModel), -1.0f, 1);
    XPLMScheduleFlightLoop(create(before, xplm_FlightLoop_Phase_BeforeFlightModel), -1.0f, 1);
    sim().runFrames(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(FlightLoopTest, DestroyInsideOwnCallbackAndScheduleFromLastCall) {
    Loop self, other;
    self.destroyAfter = 2;
    XPLMScheduleFlightLoop(create(self), -1.0f, 1);
    other.next = 0.0f;
    XPLMFlightLoopID otherId = create(other);
    sim().runFrames(4);
    // The callback returned -1 in frame 2 as well, but a loop destroyed during its own call is not
    // scheduled again.
    EXPECT_EQ(Frames(self), (std::vector<int>{1, 2}));
    // Relative to its creation at frame 0, not to now (frame 4): due at once.
    XPLMScheduleFlightLoop(otherId, -3.0f, 0);
    sim().runFrame();
    EXPECT_EQ(Frames(other), std::vector<int>{5});
}

float Legacy(float, float, int, void* refcon) {
    auto* count = static_cast<int*>(refcon);
    ++*count;
    return -1.0f;
}

TEST_F(FlightLoopTest, LegacyApi) {
    int count = 0;
    auto as = sim().asPlugin(plugin);
    // An interval of 0 registers the callback without scheduling it. The function and the refcon
    // together name it in the later calls.
    XPLMRegisterFlightLoopCallback(Legacy, 0.0f, &count);
    sim().runFrames(2);
    EXPECT_EQ(count, 0);
    XPLMSetFlightLoopCallbackInterval(Legacy, -1.0f, 1, &count);
    sim().runFrames(2);
    EXPECT_EQ(count, 2);
    XPLMUnregisterFlightLoopCallback(Legacy, &count);
    sim().runFrames(2);
    EXPECT_EQ(count, 2);
}

TEST_F(FlightLoopTest, DisabledPluginsLoopsWaitAndRemovedOnesAreGone) {
    Loop loop;
    XPLMScheduleFlightLoop(create(loop), -1.0f, 1);
    sim().disablePlugin(plugin);
    sim().runFrames(3);
    EXPECT_TRUE(loop.calls.empty());
    sim().enablePlugin(plugin);
    sim().runFrame();
    // The schedule outlives the disabling: frames 1 to 3 pass without a call, and frame 4 is the
    // first one enabled.
    EXPECT_EQ(Frames(loop), std::vector<int>{4});
    sim().removePlugin(plugin);
    sim().runFrames(2);
    EXPECT_EQ(loop.calls.size(), 1u);
    EXPECT_EQ(sim().flightLoops().liveCount(), 0);
}

}  // namespace
