// The engine's commands. A command never touches traffic itself: it writes the same datarefs
// the window writes, and the engine acts on them in its next frame.
#include <cstdint>
#include <string>

#include <spdlog/spdlog.h>

#include "CallbackGuard.h"
#include "TCASTraffic.h"

namespace {

using Topic = RequestLog::Topic;

// These values are arithmetic, not just labels. They order the intruder blocks in commandRefs,
// index kIntruderVerbs and are packed into each handler's refcon, so they must run from 0 without
// gaps and in the order of the verbs. kIntruderActionCount is also the base of that packing.
enum IntruderAction : int { kActivate = 0, kDeactivate = 1, kReposition = 2, kIntruderActionCount = 3 };
// The handler receives a command's position in kFighterCommands and onFighterCommand reads it as
// one of these values, so both lists must keep the same order.
enum FighterAction : int { kFighterActivate = 0, kFighterDeactivate, kFighterReposition, kFighterRockWings };

struct FighterCommand {
    const char* name;
    const char* description;
};

constexpr FighterCommand kFighterCommands[] = {
    {"quorl/fighter/activate", "Activate the intercept fighter"},
    {"quorl/fighter/deactivate", "Deactivate the intercept fighter"},
    {"quorl/fighter/reposition", "Reposition the intercept fighter for a fresh approach"},
    {"quorl/fighter/rock_wings", "Re-trigger the intercept fighter's wing-rock animation"},
};
constexpr int kFighterCommandCount = sizeof(kFighterCommands) / sizeof(kFighterCommands[0]);
// commandRefs holds three runs: the intruder commands, the fighter commands, then the single
// rescan command. BindingOf picks the handler by these bounds.
constexpr int kFirstFighterCommand = TCASTraffic::kSlotCount * kIntruderActionCount;
constexpr int kRescanCommand = kFirstFighterCommand + kFighterCommandCount;
// A command added to either list without enlarging kCommandCount stops the build here, before an
// index could run past the array.
static_assert(kRescanCommand + 1 == TCASTraffic::kCommandCount);

// The handlers reach the one engine through this pointer; set once, never cleared.
TCASTraffic* CommandEngine = nullptr;

// The number travels in the pointer's own bits, so nothing is allocated and the result must never
// be dereferenced. RefInt turns it back.
void* RefValue(int value)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

int RefInt(void* refcon)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(refcon));
}

// Index into commandRefs of intruder command `action` of `slot`: all activates, then all
// deactivates, then all repositions.
int IntruderCommandIndex(int slot, int action)
{
    // With N slots, slot 2 and action 1 (deactivate) give index N + 2. BindingOf undoes this by
    // dividing by N.
    return action * TCASTraffic::kSlotCount + slot;
}

// X-Plane also reports the continue and end phases of a command; acting on begin alone makes one
// press one action, however long the key is held. Returning 1 lets X-Plane go on processing the
// command.
int IntruderCommandHandler(XPLMCommandRef, XPLMCommandPhase phase, void* refcon)
{
    if (phase != xplm_CommandBegin || !CommandEngine) return 1;
    const int value = RefInt(refcon);
    GuardCallback("intruder command", [value] {
        // The refcon is 3 * slot + action, so 7 is slot 2, action 1. The divisor is the action
        // count here, not the slot count that lays out commandRefs.
        CommandEngine->onIntruderCommand(value / kIntruderActionCount, value % kIntruderActionCount);
    });
    return 1;
}

int FighterCommandHandler(XPLMCommandRef, XPLMCommandPhase phase, void* refcon)
{
    if (phase != xplm_CommandBegin || !CommandEngine) return 1;
    GuardCallback("fighter command", [refcon] { CommandEngine->onFighterCommand(RefInt(refcon)); });
    return 1;
}

int RescanCslCommandHandler(XPLMCommandRef, XPLMCommandPhase phase, void*)
{
    if (phase != xplm_CommandBegin || !CommandEngine) return 1;
    GuardCallback("CSL rescan command", [] { CommandEngine->requestCslRescan(); });
    return 1;
}

// Every command is registered and unregistered with the handler and value of its index here.
struct CommandBinding {
    XPLMCommandCallback_f handler;
    int refValue;
};

// The single source of handler and refcon for an index. X-Plane removes a handler only when the
// same handler, phase flag and refcon are passed as at registration, so both sides compute them
// here instead of storing them. The index groups by action and the refcon by slot: with N slots,
// index N + 2 splits into action 1 and slot 2, and becomes refcon 3 * 2 + 1 = 7.
CommandBinding BindingOf(int index)
{
    if (index < kFirstFighterCommand) {
        const int action = index / TCASTraffic::kSlotCount;
        const int slot = index % TCASTraffic::kSlotCount;
        return {IntruderCommandHandler, kIntruderActionCount * slot + action};
    }
    if (index < kRescanCommand) return {FighterCommandHandler, index - kFirstFighterCommand};
    return {RescanCslCommandHandler, 0};
}

constexpr const char* kIntruderVerbs[kIntruderActionCount][2] = {
    {"activate", "Activate TCAS intruder "},
    {"deactivate", "Deactivate TCAS intruder "},
    {"reposition", "Reposition TCAS intruder "},
};

}  // namespace

// Stores the engine pointer before the first handler is registered, so no handler can run ahead of
// it. Each command must be created before its handler is attached, because registerHandler reads
// the ref from commandRefs.
void TCASTraffic::registerCommands()
{
    CommandEngine = this;
    const auto registerHandler = [this](int index) {
        const CommandBinding binding = BindingOf(index);
        XPLMRegisterCommandHandler(commandRefs[index], binding.handler, 1, RefValue(binding.refValue));
    };
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string number = std::to_string(slot + 1);
        for (int action = 0; action < kIntruderActionCount; ++action) {
            // Names count slots from 1 while the code counts from 0: slot 0 with action 2 becomes
            // "quorl/intruder/1/reposition".
            const std::string name = "quorl/intruder/" + number + "/" + kIntruderVerbs[action][0];
            const std::string description = kIntruderVerbs[action][1] + number;
            commandRefs[IntruderCommandIndex(slot, action)] = XPLMCreateCommand(name.c_str(), description.c_str());
        }
        for (int action = 0; action < kIntruderActionCount; ++action) {
            registerHandler(IntruderCommandIndex(slot, action));
        }
    }
    for (int i = 0; i < kFighterCommandCount; ++i) {
        commandRefs[kFirstFighterCommand + i] =
            XPLMCreateCommand(kFighterCommands[i].name, kFighterCommands[i].description);
    }
    for (int i = 0; i < kFighterCommandCount; ++i) registerHandler(kFirstFighterCommand + i);
    commandRefs[kRescanCommand] = XPLMCreateCommand(
        "quorl/rescan_csl", "Re-scan the CSL folder for newly installed aircraft models");
    registerHandler(kRescanCommand);
}

void TCASTraffic::unregisterCommands()
{
    for (int index = 0; index < kCommandCount; ++index) {
        // An entry without a command has no handler to remove.
        if (!commandRefs[index]) continue;
        const CommandBinding binding = BindingOf(index);
        XPLMUnregisterCommandHandler(commandRefs[index], binding.handler, 1, RefValue(binding.refValue));
    }
}

// Changes one element by copying the whole array, editing the copy and setting it back, so the
// write goes through the published object like any other. Only the upper bound is checked here;
// the caller must rule out a negative slot, as onIntruderCommand does.
void TCASTraffic::setArrayElement(std::optional<PublishedDataRef<std::vector<int>>>& ref, int slot, int value)
{
    if (!ref) return;
    std::vector<int> values = ref->get();
    if (slot < static_cast<int>(values.size())) values[slot] = value;
    ref->set(std::move(values));
}

void TCASTraffic::onIntruderCommand(int slot, int action)
{
    if (slot < 0 || slot >= kSlotCount) return;
    const int number = slot + 1;
    switch (action) {
    case kActivate:
        // Raises the target count just far enough to include this slot and never lowers it: slot 2
        // with a count of 1 sets 3, while a count of 5 stays. The enabled flags of the slots in
        // between are left as they are.
        if (settings.numTargets && slot >= settings.numTargets->get()) settings.numTargets->set(number);
        setArrayElement(settings.enabled, slot, 1);
        requestLog.info(Topic::IntruderActivateCommand, slot, "TCASTraffic: intruder {} activated via command", number);
        break;
    case kDeactivate:
        // The target count stays as it is, so deactivating a middle slot does not cut off the
        // slots above it.
        setArrayElement(settings.enabled, slot, 0);
        requestLog.info(Topic::IntruderDeactivateCommand, slot,
                        "TCASTraffic: intruder {} deactivated via command", number);
        break;
    case kReposition:
        // This only raises the slot's request flag; the enabled flag is not touched, so the
        // command by itself does not switch an intruder on.
        setArrayElement(settings.repositionRequested, slot, 1);
        requestLog.info(Topic::IntruderRepositionCommand, slot,
                        "TCASTraffic: intruder {} reposition requested via command", number);
        break;
    default:
        break;
    }
}

// Each setting is an optional that is empty before createDataRefs and after destroyDataRefs, hence
// the check before each write. Reposition and wing-rock raise request flags, while activate and
// deactivate write the two values of one lasting setting.
void TCASTraffic::onFighterCommand(int action)
{
    switch (action) {
    case kFighterActivate:
        if (settings.fighterEnabled) settings.fighterEnabled->set(1);
        requestLog.info(Topic::FighterActivateCommand, -1, "TCASTraffic: fighter activated via command");
        break;
    case kFighterDeactivate:
        if (settings.fighterEnabled) settings.fighterEnabled->set(0);
        requestLog.info(Topic::FighterDeactivateCommand, -1, "TCASTraffic: fighter deactivated via command");
        break;
    case kFighterReposition:
        if (settings.fighterRepositionRequested) settings.fighterRepositionRequested->set(1);
        requestLog.info(Topic::FighterRepositionCommand, -1, "TCASTraffic: fighter reposition requested via command");
        break;
    case kFighterRockWings:
        if (settings.fighterRockWingsRequested) settings.fighterRockWingsRequested->set(1);
        requestLog.info(Topic::FighterRockWingsCommand, -1, "TCASTraffic: fighter wing-rock requested via command");
        break;
    default:
        break;
    }
}

void TCASTraffic::requestCslRescan()
{
    // The same flag that onCslCustomPathChanged raises, so a command and a changed folder lead to
    // one request, not two.
    if (cslRescanRequestedRef) cslRescanRequestedRef->set(1);
    requestLog.info(Topic::RescanCommand, -1, "TCASTraffic: CSL rescan requested via command");
}
