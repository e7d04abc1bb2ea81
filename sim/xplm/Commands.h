// Commands: named actions with handlers that run before and after the simulator's own.
#pragma once

#include "Plugins.h"

#include "XPLMUtilities.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xpsim {

struct CommandHandler {
    PluginId owner = kXPlaneId;
    XPLMCommandCallback_f callback = nullptr;
    bool before = true;
    void* refcon = nullptr;
    bool removed = false;
};

// An XPLMCommandRef points at one of these; commands live as long as the registry.
struct CommandRecord {
    std::string name;
    std::string description;
    std::vector<std::shared_ptr<CommandHandler>> handlers;  // registration order
    bool held = false;                                      // between begin and end
    int heldSince = 0;                                      // frame of the begin
};

class CommandRegistry {
public:
    CommandRecord* find(std::string_view name) const;
    // Returns the existing command when the name is taken.
    CommandRecord* create(std::string_view name, std::string_view description);

    void addHandler(CommandRecord& command, PluginId owner, XPLMCommandCallback_f callback, bool before,
                    void* refcon);
    void removeHandler(CommandRecord& command, PluginId owner, XPLMCommandCallback_f callback, bool before,
                       void* refcon);
    // Removes every handler of the plug-in; returns how many there were.
    int removeHandlersOf(PluginId owner);

    // Begin runs the begin phase and holds the command until end, which runs the end
    // phase; a held command gets its continue phase once a frame, from the frame after
    // its begin on. Once is begin and end in the same call, without a continue.
    void begin(CommandRecord& command, PluginRegistry& plugins, int frame);
    void end(CommandRecord& command, PluginRegistry& plugins);
    void once(CommandRecord& command, PluginRegistry& plugins);
    void continueHeld(PluginRegistry& plugins, int frame);

private:
    // Before-handlers, then after-handlers, each as its owner; a handler returning 0
    // stops the rest. Handlers of disabled plug-ins are skipped.
    void dispatch(CommandRecord& command, XPLMCommandPhase phase, PluginRegistry& plugins);

    std::vector<std::unique_ptr<CommandRecord>> commands_;  // creation order
    std::unordered_map<std::string, CommandRecord*> byName_;
};

}  // namespace xpsim
