// The published dataref set in process: names, types, access, initial values, and which
// writes arm the autosave.
#include <algorithm>
#include <set>

#include "DataRefTable.h"
#include "EngineFixture.h"

// Beside the row, where argument-dependent lookup finds it.
void PrintTo(const PublishedRow& row, std::ostream* os)
{
    *os << row.name << " = " << client::Describe(row.initial) << (row.writable ? ", writable" : ", read-only")
        << (row.armsAutosave ? ", a write arms the autosave" : "");
}

namespace {

// Only names under quorl/ count, because the simulator has datarefs of its own that would
// otherwise upset the comparison with the table.
std::set<std::string> LiveQuorlNames()
{
    std::set<std::string> names;
    for (const std::string& name : xpsim::Simulator::instance().dataRefs().liveNames()) {
        if (name.starts_with("quorl/")) names.insert(name);
    }
    return names;
}

std::set<std::string> TableNames()
{
    std::set<std::string> names;
    for (const PublishedRow& row : PublishedRows()) names.insert(row.name);
    return names;
}

using DataRefSetTest = EngineTest;

TEST_F(DataRefSetTest, InitPublishesExactlyTheTableAndDestroyUnpublishesIt)
{
    // Nothing may be left from an earlier test, or the comparison after start-up would prove
    // nothing.
    EXPECT_TRUE(LiveQuorlNames().empty());
    engine();
    // A set drops duplicates, so a name entered twice in the table would show up here as fewer
    // than 74.
    EXPECT_EQ(TableNames().size(), 74u);
    EXPECT_EQ(LiveQuorlNames(), TableNames());

    engine().destroyDataRefs();
    EXPECT_TRUE(LiveQuorlNames().empty());
    engine().destroyDataRefs();  // a second call finds nothing to do
    EXPECT_TRUE(LiveQuorlNames().empty());
}

class PublishedRowTest : public EngineTest, public testing::WithParamInterface<PublishedRow> {
protected:
    // Must be called after engine(), which publishes the datarefs; before that the lookup finds
    // nothing.
    XPLMDataRef find() { return XPLMFindDataRef(GetParam().name.c_str()); }
};

TEST_P(PublishedRowTest, HasItsTypeAccessAndInitialValue)
{
    engine();
    const PublishedRow& row = GetParam();
    XPLMDataRef ref = find();
    ASSERT_NE(ref, nullptr);
    // The whole type mask is compared, so a dataref that offers a second type besides the expected
    // one fails as well.
    EXPECT_EQ(XPLMGetDataRefTypes(ref), TypeBitOf(row.initial));
    EXPECT_EQ(XPLMCanWriteDataRef(ref) != 0, row.writable);
    // Comparing the descriptions gives a readable message on failure; the next check compares the
    // values themselves.
    EXPECT_EQ(client::Describe(client::Read(row.name, row.initial)), client::Describe(row.initial));
    EXPECT_TRUE(client::Read(row.name, row.initial) == row.initial);
}

TEST_P(PublishedRowTest, AWriteOfTheStoredValueArmsTheAutosaveOnlyForSettings)
{
    engine();
    const PublishedRow& row = GetParam();
    ASSERT_FALSE(engine().isAutosavePending());
    {
        // Written by another plug-in, as a cockpit or the window would.
        const xpsim::PluginId client = sim().addTestPlugin("Cockpit", "org.example.cockpit");
        // The write counts as the other plug-in's as long as this object lives. The block ends it
        // before the engine is examined.
        auto as = sim().asPlugin(client);
        // Writing back the initial value shows that the write itself arms the autosave, not a
        // difference in value.
        client::Write(row.name, row.initial);
    }
    EXPECT_EQ(engine().isAutosavePending(), row.armsAutosave);
    if (row.armsAutosave) {
        // No frame has run yet: the deadline counts from simulator time 0.
        EXPECT_FLOAT_EQ(engine().autosaveDeadlineSec(), 10.0f);
    }
    // Read-only values refuse the write and keep their value.
    EXPECT_TRUE(client::Read(row.name, row.initial) == row.initial);
}

INSTANTIATE_TEST_SUITE_P(Rows, PublishedRowTest, testing::ValuesIn(PublishedRows()),
                         [](const testing::TestParamInfo<PublishedRow>& param) {
                             // Test names may not contain slashes, so the common prefix is cut and
                             // the rest replaced: quorl/status/fighter/phase becomes
                             // status_fighter_phase.
                             std::string name = param.param.name.substr(std::string("quorl/").size());
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

TEST_F(DataRefSetTest, ReadOnlyValuesIgnoreOutsideWrites)
{
    engine();
    XPLMDataRef range = XPLMFindDataRef("quorl/status/range_nm");
    // None of these values equals the initial -1, so even a partly accepted write would be
    // noticed.
    float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    XPLMSetDatavf(range, values, 0, 8);
    EXPECT_EQ(std::get<std::vector<float>>(client::Read("quorl/status/range_nm", std::vector<float>{})),
              std::vector<float>(8, -1.0f));
    XPLMDataRef phase = XPLMFindDataRef("quorl/status/fighter/phase");
    XPLMSetDatai(phase, 3);
    EXPECT_EQ(XPLMGetDatai(phase), 0);
}

TEST_F(DataRefSetTest, StatusArraysDeliverPartialReads)
{
    engine();
    XPLMDataRef ref = XPLMFindDataRef("quorl/status/time_to_cpa_sec");
    float out[8] = {};
    // Without a buffer the call returns the array's size. From offset 6 only 2 of the 8 requested
    // elements remain, and offset 8 is already the end, so nothing is copied.
    EXPECT_EQ(XPLMGetDatavf(ref, nullptr, 0, 0), 8);
    EXPECT_EQ(XPLMGetDatavf(ref, out, 6, 8), 2);
    EXPECT_FLOAT_EQ(out[0], -1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
    EXPECT_EQ(XPLMGetDatavf(ref, out, 8, 8), 0);
}

TEST_F(DataRefSetTest, CustomCslPathRequestsARescanEvenWithASavePending)
{
    engine();
    // Makes a save pending first, because the path's write must raise the rescan flag whether or
    // not the autosave is already armed.
    XPLMSetDatai(XPLMFindDataRef("quorl/config/num_targets"), 2);
    ASSERT_TRUE(engine().isAutosavePending());
    XPLMDataRef rescan = XPLMFindDataRef("quorl/config/csl_rescan_requested");
    ASSERT_EQ(XPLMGetDatai(rescan), 0);
    std::string folder = "/nowhere";
    XPLMSetDatab(XPLMFindDataRef("quorl/config/csl_custom_path"), folder.data(), 0, static_cast<int>(folder.size()));
    // The flag is up at once, before a frame has run, and although the folder need not exist.
    EXPECT_EQ(XPLMGetDatai(rescan), 1);
}

TEST_F(DataRefSetTest, DeadlineIsTenSecondsAfterTheFirstChangeAndLaterChangesDoNotMoveIt)
{
    engine();
    XPLMDataRef numTargets = XPLMFindDataRef("quorl/config/num_targets");
    // The first change comes at 100 s, which sets the deadline to 110 s. The change at 105 s must
    // not push it to 115 s, or steady changes could put off the save without end.
    runSeconds(100.0);
    XPLMSetDatai(numTargets, 3);
    ASSERT_TRUE(engine().isAutosavePending());
    EXPECT_FLOAT_EQ(engine().autosaveDeadlineSec(), 110.0f);

    runSeconds(5.0);
    XPLMSetDatai(numTargets, 4);
    EXPECT_FLOAT_EQ(engine().autosaveDeadlineSec(), 110.0f);

    runSeconds(4.9);  // 109.9 s
    EXPECT_TRUE(engine().isAutosavePending());
    runSeconds(0.2);  // past 110 s: saved
    EXPECT_FALSE(engine().isAutosavePending());

    // A change after the save counts from the time of the latest frame.
    XPLMSetDatai(numTargets, 5);
    EXPECT_TRUE(engine().isAutosavePending());
    // The save came by 110.1 s, so the new deadline is 120.1 s. The tolerance allows for rounding
    // in the summed frame times.
    EXPECT_NEAR(engine().autosaveDeadlineSec(), 120.1f, 1e-3f);
}

TEST_F(DataRefSetTest, RequestFlagsAndTheDebugGateNeverArmTheAutosave)
{
    engine();
    // Both flags really change here, from 0 to 1, whereas the table test writes back the stored
    // value.
    XPLMSetDatai(XPLMFindDataRef("quorl/config/csl_rescan_requested"), 1);
    XPLMSetDatai(XPLMFindDataRef("quorl/debug/fighter_ignore_ground_gate"), 1);
    EXPECT_FALSE(engine().isAutosavePending());
}

}  // namespace
