#pragma once
// Undo steps of a start-up in progress. A start-up that fails part-way runs them, newest
// first, so that nothing of ours stays registered with X-Plane when it unloads the library.
// Add a step's undo before running the step: an undo must cope with its step having failed
// half-way, and must not throw.
#include <functional>
#include <vector>

class StartupRollback {
public:
    void add(std::function<void()> undo) { undoSteps_.push_back(std::move(undo)); }

    void undoAll()
    {
        while (!undoSteps_.empty()) {
            const std::function<void()> undo = std::move(undoSteps_.back());
            undoSteps_.pop_back();
            if (undo)
                undo();
        }
    }

    // The start-up succeeded: its steps stay.
    void commit() { undoSteps_.clear(); }

private:
    std::vector<std::function<void()>> undoSteps_;
};
