/*
 * Keeps named commands and runs their handlers through the begin, continue and end phases. The
 * XPLM functions at the end turn handles into records and pass on the current plug-in as owner,
 * while begin, end, once and continueHeld all go through dispatch. Records sit behind unique_ptr
 * and are not removed one by one, so a handle stays valid while the registry lives. Handlers are
 * shared, because a dispatch may still hold one that has just been unregistered.
 */
#include "Commands.h"

#include "Simulator.h"

#include <algorithm>

namespace xpsim {

CommandRecord* CommandRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

CommandRecord* CommandRegistry::create(std::string_view name, std::string_view description) {
    // The first description stays; the new one is dropped.
    if (CommandRecord* existing = find(name)) return existing;
    auto command = std::make_unique<CommandRecord>();
    command->name = std::string(name);
    command->description = std::string(description);
    CommandRecord* raw = command.get();
    commands_.push_back(std::move(command));
    byName_.emplace(raw->name, raw);
    return raw;
}

// Duplicates are not filtered: a callback registered twice runs twice and has to be removed twice.
void CommandRegistry::addHandler(CommandRecord& command, PluginId owner, XPLMCommandCallback_f callback, bool before,
                                 void* refcon) {
    if (callback == nullptr) return;
    auto handler = std::make_shared<CommandHandler>();
    handler->owner = owner;
    handler->callback = callback;
    handler->before = before;
    handler->refcon = refcon;
    command.handlers.push_back(std::move(handler));
}

// All four values must match, and the first match in registration order goes. No match is silently
// ignored.
void CommandRegistry::removeHandler(CommandRecord& command, PluginId owner, XPLMCommandCallback_f callback,
                                    bool before, void* refcon) {
    auto& handlers = command.handlers;
    auto it = std::find_if(handlers.begin(), handlers.end(), [&](const std::shared_ptr<CommandHandler>& h) {
        return h->owner == owner && h->callback == callback && h->before == before && h->refcon == refcon;
    });
    if (it == handlers.end()) return;
    (*it)->removed = true;  // a dispatch in progress may still hold it
    handlers.erase(it);
}

int CommandRegistry::removeHandlersOf(PluginId owner) {
    int count = 0;
    for (auto& command : commands_) {
        auto& handlers = command->handlers;
        for (auto& handler : handlers)
            if (handler->owner == owner) {
                // Marking comes before erasing, so a dispatch that is working from a snapshot
                // skips these handlers as well.
                handler->removed = true;
                ++count;
            }
        std::erase_if(handlers, [](const std::shared_ptr<CommandHandler>& h) { return h->removed; });
    }
    return count;
}

void CommandRegistry::dispatch(CommandRecord& command, XPLMCommandPhase phase, PluginRegistry& plugins) {
    // A snapshot: handlers may register or unregister handlers while they run.
    const std::vector<std::shared_ptr<CommandHandler>> snapshot = command.handlers;
    // Handlers registered as A (after), B (before), C (before) run as B, C, A. A 0 from B stops
    // both C and A.
    for (bool beforePass : {true, false}) {
        for (const auto& handler : snapshot) {
            // Checked right before each call, since an earlier handler may have removed this one
            // or disabled its owner. A handler added during the dispatch is not in the snapshot
            // and waits for the next phase.
            if (handler->before != beforePass || handler->removed || !plugins.isEnabled(handler->owner)) continue;
            PluginScope scope(plugins, handler->owner);
            if (handler->callback(&command, phase, handler->refcon) == 0) return;
        }
    }
}

void CommandRegistry::begin(CommandRecord& command, PluginRegistry& plugins, int frame) {
    // The state is set before the handlers run, so one that ends the command from within its begin
    // phase is heeded.
    command.held = true;
    command.heldSince = frame;
    dispatch(command, xplm_CommandBegin, plugins);
}

void CommandRegistry::end(CommandRecord& command, PluginRegistry& plugins) {
    // An end without a begin runs no handlers. Clearing held before the dispatch also makes a
    // nested end do nothing.
    if (!command.held) return;
    command.held = false;
    dispatch(command, xplm_CommandEnd, plugins);
}

// Leaves held alone, so continueHeld does not pick the command up.
void CommandRegistry::once(CommandRecord& command, PluginRegistry& plugins) {
    dispatch(command, xplm_CommandBegin, plugins);
    dispatch(command, xplm_CommandEnd, plugins);
}

void CommandRegistry::continueHeld(PluginRegistry& plugins, int frame) {
    // Handlers may create commands and so grow the vector. Indexing survives a reallocation where
    // an iterator would not, and the fixed count leaves new commands for a later frame.
    const std::size_t count = commands_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (commands_[i]->held && commands_[i]->heldSince < frame)
            dispatch(*commands_[i], xplm_CommandContinue, plugins);
}

}  // namespace xpsim

namespace {

xpsim::Simulator& Sim() { return xpsim::Simulator::instance(); }

xpsim::CommandRecord* Command(XPLMCommandRef ref) { return static_cast<xpsim::CommandRecord*>(ref); }

}  // namespace

XPLM_API XPLMCommandRef XPLMFindCommand(const char* inName) {
    return inName == nullptr ? nullptr : Sim().commands().find(inName);
}

XPLM_API XPLMCommandRef XPLMCreateCommand(const char* inName, const char* inDescription) {
    if (inName == nullptr || *inName == '\0') return nullptr;
    return Sim().commands().create(inName, inDescription == nullptr ? "" : inDescription);
}

XPLM_API void XPLMCommandBegin(XPLMCommandRef inCommand) {
    if (auto* command = Command(inCommand)) Sim().commands().begin(*command, Sim().plugins(), Sim().clock().frame());
}

XPLM_API void XPLMCommandEnd(XPLMCommandRef inCommand) {
    if (auto* command = Command(inCommand)) Sim().commands().end(*command, Sim().plugins());
}

XPLM_API void XPLMCommandOnce(XPLMCommandRef inCommand) {
    if (auto* command = Command(inCommand)) Sim().commands().once(*command, Sim().plugins());
}

XPLM_API void XPLMRegisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler, int inBefore,
                                         void* inRefcon) {
    if (auto* command = Command(inComand))
        Sim().commands().addHandler(*command, Sim().plugins().current(), inHandler, inBefore != 0, inRefcon);
}

XPLM_API void XPLMUnregisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler, int inBefore,
                                           void* inRefcon) {
    // The current plug-in is part of the match, so one plug-in cannot remove another's handler.
    if (auto* command = Command(inComand))
        Sim().commands().removeHandler(*command, Sim().plugins().current(), inHandler, inBefore != 0, inRefcon);
}
