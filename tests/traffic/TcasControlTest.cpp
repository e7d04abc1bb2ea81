// TCAS target control in process, on the simulator's frame clock: taking it while traffic is
// wanted, waiting for and retrying against other holders of the AI aircraft, yielding.
#include "EngineFixture.h"
#include "XPLMPlanes.h"
#include "support/TextFiles.h"

namespace {

using selvara_test::LinesContaining;

class TcasControlTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        InstallTestCsl(pluginFolder() / "CSL");
        startKit();
    }

    static void WantTraffic(bool wanted)
    {
        int enabled = wanted ? 1 : 0;
        XPLMSetDatavi(XPLMFindDataRef("quorl/config/enabled"), &enabled, 0, 1);
    }
    static std::string BlockedBy()
    {
        XPLMDataRef ref = XPLMFindDataRef("quorl/status/tcas_blocked_by");
        std::string text(static_cast<std::size_t>(XPLMGetDatab(ref, nullptr, 0, 0)), '\0');
        XPLMGetDatab(ref, text.data(), 0, static_cast<int>(text.size()));
        return text;
    }
    static std::size_t Lines(const std::string& text) { return LinesContaining(xplaneLog(), text).size(); }
    static double Now() { return sim().clock().now(); }

    // Another plug-in that takes the AI aircraft; an empty name makes it anonymous.
    xpsim::PluginId addHolder(const std::string& name)
    {
        return sim().addTestPlugin(name, "org.example.holder" + std::to_string(++holders_));
    }
    static void Grab(xpsim::PluginId holder)
    {
        auto as = sim().asPlugin(holder);
        ASSERT_NE(XPLMAcquirePlanes(nullptr, nullptr, nullptr), 0);
    }
    static void Release(xpsim::PluginId holder)
    {
        auto as = sim().asPlugin(holder);
        XPLMReleasePlanes();
    }
    bool holding() { return engine().holdsTcasControl(); }
    xpsim::PluginId holderNow() const { return sim().planes().holder(); }

    // Frames until control is taken or the time has passed; the time of the taking frame.
    double runUntilHolding(double maxSeconds)
    {
        const double end = Now() + maxSeconds;
        while (!holding() && Now() < end) runFrames(1);
        return holding() ? Now() : -1.0;
    }

    int holders_ = 0;
};

TEST_F(TcasControlTest, TakenWhileTrafficIsWantedAndReleasedWhenNot)
{
    runSeconds(1.0);
    EXPECT_FALSE(holding());
    EXPECT_EQ(Lines("acquired TCAS target control"), 0u);

    WantTraffic(true);
    runFrames(1);
    EXPECT_TRUE(holding());
    EXPECT_EQ(holderNow(), plugin_);
    EXPECT_EQ(Lines("[INFO] TCASTraffic: acquired TCAS target control via XPMP2"), 1u);
    runSeconds(2.0);
    EXPECT_EQ(Lines("acquired TCAS target control"), 1u);

    // The frame that finds the slot switched off clears its intruder; the next wants nothing.
    WantTraffic(false);
    runFrames(2);
    EXPECT_FALSE(holding());
    EXPECT_EQ(holderNow(), xpsim::kNoPluginId);
    EXPECT_EQ(Lines("[INFO] TCASTraffic: released TCAS target control"), 1u);
    runSeconds(2.0);
    // Releasing while not holding does nothing and says nothing.
    engine().releaseTcasControl();
    EXPECT_EQ(Lines("released TCAS target control"), 1u);
}

TEST_F(TcasControlTest, AnAnonymousRefusalWaitsTenSeconds)
{
    const xpsim::PluginId anonymous = addHolder("");
    Grab(anonymous);
    runSeconds(1.0);
    WantTraffic(true);
    runFrames(1);
    const double refusedAt = Now();
    EXPECT_FALSE(holding());
    EXPECT_EQ(BlockedBy(), "(unknown plugin)");
    EXPECT_EQ(Lines("[INFO] TCASTraffic: waiting for plugin (unknown plugin) to release TCAS"), 1u);

    // The aircraft come free without anyone telling us: only the 10 s timer brings us back.
    sim().planes().drop(plugin_);
    Release(anonymous);
    runSeconds(2.0);
    EXPECT_FALSE(holding());
    const double takenAt = runUntilHolding(10.0);
    ASSERT_GT(takenAt, 0.0) << xplaneLog();
    EXPECT_GE(takenAt - refusedAt, 10.0 - 1e-6);
    EXPECT_LT(takenAt - refusedAt, 10.0 + 1.5 * sim().clock().step());
    EXPECT_EQ(BlockedBy(), "");
    EXPECT_EQ(Lines("waiting for plugin"), 1u);
}

TEST_F(TcasControlTest, AKnownHolderIsLoggedOncePerBlockerAndLookedUpEverySecond)
{
    const xpsim::PluginId rival = addHolder("Rival");
    const xpsim::PluginId other = addHolder("Other");
    Grab(rival);
    WantTraffic(true);
    runSeconds(5.0);
    EXPECT_FALSE(holding());
    EXPECT_EQ(BlockedBy(), "Rival");
    EXPECT_EQ(Lines("[INFO] TCASTraffic: waiting for plugin Rival to release TCAS"), 1u);

    // The aircraft change hands between two of our retries: a new blocker, a new line.
    sim().planes().drop(plugin_);
    Release(rival);
    Grab(other);
    runSeconds(1.1);
    EXPECT_EQ(BlockedBy(), "Other");
    EXPECT_EQ(Lines("[INFO] TCASTraffic: waiting for plugin Other to release TCAS"), 1u);
    EXPECT_EQ(Lines("waiting for plugin"), 2u);

    // Freed without a callback: the next one-second lookup finds nobody and takes them.
    sim().planes().drop(plugin_);
    Release(other);
    const double freedAt = Now();
    const double takenAt = runUntilHolding(1.5);
    ASSERT_GT(takenAt, 0.0);
    EXPECT_LE(takenAt - freedAt, 1.0 + 1e-6);
    EXPECT_EQ(BlockedBy(), "");

    // After a success the same blocker is news again.
    engine().yieldTcasControl(other);
    Grab(other);
    runSeconds(2.0);
    EXPECT_EQ(Lines("waiting for plugin Other to release TCAS"), 2u);
}

TEST_F(TcasControlTest, TheAvailabilityCallbackBringsTheRetryToTheNextFrame)
{
    const xpsim::PluginId rival = addHolder("Rival");
    Grab(rival);
    WantTraffic(true);
    runFrames(1);
    ASSERT_FALSE(holding());
    // Half-way between two one-second lookups.
    runSeconds(2.5);
    ASSERT_FALSE(holding());
    const std::size_t linesBefore = Lines("TCASTraffic: TCAS control reported available, retrying");
    Release(rival);
    const int releasedFrame = sim().clock().frame();
    runFrames(1);
    EXPECT_EQ(Lines("[INFO] TCASTraffic: TCAS control reported available, retrying"), linesBefore + 1);
    if (!holding()) runFrames(1);
    EXPECT_TRUE(holding());
    EXPECT_LE(sim().clock().frame() - releasedFrame, 2);
}

TEST_F(TcasControlTest, YieldingGivesControlAwayAndRetriesAfterASecond)
{
    const xpsim::PluginId rival = addHolder("Rival");
    WantTraffic(true);
    runFrames(1);
    ASSERT_TRUE(holding());

    engine().yieldTcasControl(rival);
    EXPECT_FALSE(holding());
    EXPECT_EQ(BlockedBy(), "Rival");
    EXPECT_EQ(Lines("[INFO] TCASTraffic: plugin Rival asked for the TCAS planes; yielding"), 1u);
    EXPECT_EQ(Lines("[INFO] TCASTraffic: waiting for plugin Rival to release TCAS"), 1u);
    // Nobody took the aircraft: the retry a second later takes them back.
    const double yieldedAt = Now();
    const double takenAt = runUntilHolding(2.0);
    ASSERT_GT(takenAt, 0.0);
    EXPECT_NEAR(takenAt - yieldedAt, 1.0, 1.5 * sim().clock().step());
}

TEST_F(TcasControlTest, AnUnnamedAskerIsUnknownInTheLogAndUnknownPluginInTheStatus)
{
    WantTraffic(true);
    runFrames(1);
    ASSERT_TRUE(holding());
    engine().yieldTcasControl(XPLM_NO_PLUGIN_ID);
    EXPECT_EQ(Lines("[INFO] TCASTraffic: plugin (unknown) asked for the TCAS planes; yielding"), 1u);
    EXPECT_EQ(BlockedBy(), "(unknown plugin)");
}

TEST_F(TcasControlTest, NoLongerWantingTrafficEndsTheWaitAndTheNextNeedAsksAtOnce)
{
    const xpsim::PluginId rival = addHolder("Rival");
    Grab(rival);
    WantTraffic(true);
    runFrames(1);
    ASSERT_EQ(BlockedBy(), "Rival");
    WantTraffic(false);
    runFrames(1);
    EXPECT_EQ(BlockedBy(), "");

    sim().planes().drop(plugin_);
    Release(rival);
    WantTraffic(true);
    runFrames(1);
    EXPECT_TRUE(holding());
}

TEST_F(TcasControlTest, NoTrafficWithoutCslModelsEvenWhenEnabled)
{
    stopEngine();
    std::filesystem::remove_all(pluginFolder() / "CSL");
    startKit();
    WantTraffic(true);
    runSeconds(1.0);
    EXPECT_FALSE(holding());
    EXPECT_FALSE(engine().hasModelsInstalled());
}

}  // namespace
