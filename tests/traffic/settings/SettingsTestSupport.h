#pragma once
// Shared by the settings tests: readable output of the settings records, the defaults a load
// starts from right after start-up, and reading a file's text.
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "SettingsFile.h"

void PrintTo(const GeneralSettings& general, std::ostream* os);
void PrintTo(const SlotSettings& slot, std::ostream* os);
void PrintTo(const FighterConfig& fighter, std::ostream* os);
void PrintTo(const StoredSettings& settings, std::ostream* os);

// What the engine starts a load from with its datarefs at their initial values.
StoredSettings StartupLoadDefaults();

StoredSettings ReadSettingsText(const std::string& text, const StoredSettings& defaults = StartupLoadDefaults());

// The file the initial settings give, one entry per line, line feeds left out.
const std::vector<std::string>& ReferenceFileLines();

// The text split at line feeds.
std::vector<std::string> Lines(const std::string& text);
