#pragma once
// The three commands that show, hide and toggle the configuration window, for the lifetime
// of the object. Their handler runs before X-Plane's own, acts only when a command begins,
// and always lets X-Plane go on to the other handlers.
#include "XPLMUtilities.h"

#include <array>
#include <functional>

enum class ConfigurationAction { Show = 0, Hide = 1, Toggle = 2 };

class ConfigurationCommands {
public:
    using Handler = std::function<void(ConfigurationAction)>;

    // Creates quorl/configuration/show, .../hide and .../toggle and registers the handler;
    // an empty handler makes them do nothing. One object exists at a time.
    explicit ConfigurationCommands(Handler handler);
    // Unregisters the handler from the three commands.
    ~ConfigurationCommands();

    ConfigurationCommands(const ConfigurationCommands&) = delete;
    ConfigurationCommands& operator=(const ConfigurationCommands&) = delete;

    // X-Plane's callback; the reference value is the action's number. Returns 1.
    static int handleCommand(XPLMCommandRef command, XPLMCommandPhase phase, void* refcon);

private:
    std::array<XPLMCommandRef, 3> commands_{};
    Handler handler_;
};
