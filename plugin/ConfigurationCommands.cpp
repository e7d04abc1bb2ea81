/*
 * Registers one static handler for three X-Plane commands and forwards each press to the handler
 * given at construction. The action travels as a number in the reference value, while the
 * receiving object is found through a file-wide pointer that the constructor sets and the
 * destructor clears. The callback's body runs under the guard, so an exception from the handler
 * stays out of X-Plane.
 */
#include "ConfigurationCommands.h"

#include "CallbackGuard.h"

#include <cstdint>

namespace {

struct CommandSpec {
    const char* name;
    const char* description;
    ConfigurationAction action;
};

constexpr std::array<CommandSpec, 3> kCommands{{
    {"quorl/configuration/show", "Show the Selvara configuration", ConfigurationAction::Show},
    {"quorl/configuration/hide", "Hide the Selvara configuration", ConfigurationAction::Hide},
    {"quorl/configuration/toggle", "Show or hide the Selvara configuration", ConfigurationAction::Toggle},
}};

constexpr int kBeforeXPlane = 1;

// The handler is registered with the action as its reference value, so it finds the
// commands object here.
ConfigurationCommands* ActiveCommands = nullptr;

void* ReferenceOf(ConfigurationAction action)
{
    // The number itself is stored in the pointer, which is never dereferenced: Toggle becomes 2.
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(action));
}

}  // namespace

ConfigurationCommands::ConfigurationCommands(Handler handler) : handler_(std::move(handler))
{
    ActiveCommands = this;
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        commands_[i] = XPLMCreateCommand(kCommands[i].name, kCommands[i].description);
        XPLMRegisterCommandHandler(commands_[i], &ConfigurationCommands::handleCommand, kBeforeXPlane,
                                   ReferenceOf(kCommands[i].action));
    }
}

ConfigurationCommands::~ConfigurationCommands()
{
    // X-Plane matches a registration by its callback, order flag and reference, so these must
    // equal the constructor's.
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        XPLMUnregisterCommandHandler(commands_[i], &ConfigurationCommands::handleCommand, kBeforeXPlane,
                                     ReferenceOf(kCommands[i].action));
    if (ActiveCommands == this)
        ActiveCommands = nullptr;
}

int ConfigurationCommands::handleCommand(XPLMCommandRef, XPLMCommandPhase phase, void* refcon)
{
    const auto reference = reinterpret_cast<std::intptr_t>(refcon);
    // Checked before the cast to the enum: 0 to 2 pass, 3 is ignored. The test relies on Show
    // being the lowest value and Toggle the highest.
    const bool knownAction = reference >= static_cast<std::intptr_t>(ConfigurationAction::Show) &&
                             reference <= static_cast<std::intptr_t>(ConfigurationAction::Toggle);
    if (phase == xplm_CommandBegin && knownAction && ActiveCommands && ActiveCommands->handler_)
        GuardCallback("configuration command",
                      [&] { ActiveCommands->handler_(static_cast<ConfigurationAction>(reference)); });
    return 1;
}
