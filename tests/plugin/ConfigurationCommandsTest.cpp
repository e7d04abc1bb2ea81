/*
 * Checks the three configuration commands by running them in a simulated host and comparing the
 * actions that arrive. Each test builds a ConfigurationCommands, usually with the fixture's
 * recorder, which appends to actions_; the simulator then runs commands by name. The object has to
 * be alive while a command runs, since its destruction takes the handlers away, which the last
 * test relies on. One test also calls the static handler directly, to reach phases and references
 * the registered commands would not produce.
 */
#include "ConfigurationCommands.h"
#include "InProcessTest.h"

#include <cstdint>

namespace {

class ConfigurationCommandsTest : public InProcessTest {
protected:
    std::vector<ConfigurationAction> actions_;
    // The handler captures this, so it must not outlive the fixture. The commands objects are
    // locals of the test bodies and end before it.
    ConfigurationCommands::Handler recorder()
    {
        return [this](ConfigurationAction action) { actions_.push_back(action); };
    }
};

TEST_F(ConfigurationCommandsTest, CreatesTheThreeCommandsWithTheirDescriptions)
{
    ConfigurationCommands commands(recorder());
    const std::pair<const char*, const char*> expected[] = {
        {"quorl/configuration/show", "Show the Selvara configuration"},
        {"quorl/configuration/hide", "Hide the Selvara configuration"},
        {"quorl/configuration/toggle", "Show or hide the Selvara configuration"},
    };
    for (const auto& [name, description] : expected) {
        const xpsim::CommandRecord* command = sim().commands().find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->description, description);
    }
}

TEST_F(ConfigurationCommandsTest, ActsOnlyWhenACommandBegins)
{
    ConfigurationCommands commands(recorder());
    const std::pair<const char*, ConfigurationAction> cases[] = {
        {"quorl/configuration/show", ConfigurationAction::Show},
        {"quorl/configuration/hide", ConfigurationAction::Hide},
        {"quorl/configuration/toggle", ConfigurationAction::Toggle},
    };
    for (const auto& [name, action] : cases) {
        actions_.clear();
        ASSERT_TRUE(sim().runCommand(name, xpsim::CommandCall::Begin));
        // Holding the command for three frames between begin and end must not add to the single
        // recorded action.
        sim().runFrames(3);  // continue phases
        ASSERT_TRUE(sim().runCommand(name, xpsim::CommandCall::End));
        EXPECT_EQ(actions_, std::vector<ConfigurationAction>{action}) << name;
    }
}

TEST_F(ConfigurationCommandsTest, HandlerReturnsOneSoOtherHandlersRunToo)
{
    ConfigurationCommands commands(recorder());
    int later = 0;
    // A second handler on the same command, registered after ours. It is reached only if ours
    // returns 1, which tells the simulator to go on with the next handler.
    XPLMRegisterCommandHandler(
        XPLMFindCommand("quorl/configuration/toggle"),
        [](XPLMCommandRef, XPLMCommandPhase phase, void* refcon) {
            if (phase == xplm_CommandBegin)
                ++*static_cast<int*>(refcon);
            return 1;
        },
        0, &later);
    sim().runCommand("quorl/configuration/toggle", xpsim::CommandCall::Once);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(actions_.size(), 1u);

    // The reference is a small number carried in the pointer, never an address. Of the three, 2
    // selects Toggle, while 3 and -1 lie just outside the known actions and must be ignored. That
    // makes nine calls, all returning 1; with the command run above, two toggles are recorded.
    for (XPLMCommandPhase phase : {xplm_CommandBegin, xplm_CommandContinue, xplm_CommandEnd})
        for (std::intptr_t reference : {std::intptr_t{3}, std::intptr_t{-1}, std::intptr_t{2}})
            EXPECT_EQ(ConfigurationCommands::handleCommand(nullptr, phase, reinterpret_cast<void*>(reference)), 1);
    // Of all these only the begin phase with a known action acts.
    EXPECT_EQ(actions_, (std::vector<ConfigurationAction>{ConfigurationAction::Toggle, ConfigurationAction::Toggle}));
}

TEST_F(ConfigurationCommandsTest, EmptyHandlerDoesNothingAndDestructionUnregisters)
{
    {
        // Calling an empty std::function throws, so it has to be tested for before use. The
        // command itself still exists and runs.
        ConfigurationCommands silent{ConfigurationCommands::Handler{}};
        EXPECT_TRUE(sim().runCommand("quorl/configuration/show", xpsim::CommandCall::Once));
    }
    {
        // Built and destroyed at once, so the run below must find no handler that leads to the
        // recorder.
        ConfigurationCommands commands(recorder());
    }
    sim().runCommand("quorl/configuration/show", xpsim::CommandCall::Once);
    EXPECT_TRUE(actions_.empty());
    // Zero handlers left to remove shows that the destructors of both objects unregistered their
    // own.
    EXPECT_EQ(sim().commands().removeHandlersOf(plugin_), 0);
}

}  // namespace
