#pragma once
// The plug-in's one logger: standard output, a file in the plug-in folder and X-Plane's log.
// Lines with placeholders go through spdlog's default logger; the helpers below log a
// ready-made text unchanged, braces included.
#include <string>
#include <string_view>

// Builds the logger under the given name; does nothing while a logger exists.
void InitLogging(const std::string& name);
// Flushes and drops the logger; does nothing when there is none.
void ShutdownLogging();

void LogTrace(std::string_view text);
void LogDebug(std::string_view text);
void LogInfo(std::string_view text);
void LogWarn(std::string_view text);
void LogError(std::string_view text);
void LogCritical(std::string_view text);
