#pragma once
// Every function the plug-in hands to the simulator runs its body through GuardCallback:
// nothing thrown may unwind into the simulator's C code. What is caught is logged with the
// place it happened (the first failure of each place only, so that a fault that repeats every
// frame cannot flood the log), and the callback returns its fallback and carries on.
#include <string_view>
#include <utility>

// Logs the exception in flight; call only from a catch block. Never throws.
void ReportCallbackFailure(std::string_view where) noexcept;

template <typename Body>
void GuardCallback(std::string_view where, Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        ReportCallbackFailure(where);
    }
}

template <typename Result, typename Body>
Result GuardCallback(std::string_view where, Result fallback, Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        ReportCallbackFailure(where);
        return fallback;
    }
}
