#pragma once
// Stand-ins for desktop programs (xdg-open, zenity, pbcopy, ...): shell scripts written into a
// temporary folder that becomes the whole PATH while the object lives, so a program the test
// did not write is missing. Each call records its arguments and standard input, may wait
// until the test releases it, then prints its answer and exits with its status.
#include "TempXPlaneRoot.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace selvara_test {

struct StandIn {
    std::string output;        // printed on standard output, byte for byte
    int exitStatus = 0;
    bool readsInput = false;   // records standard input (else leaves it unread)
    bool waitsForRelease = false;
    bool recordsDescriptors = false;  // lists the descriptors it was started with

    StandIn reading() const { return with(&StandIn::readsInput); }
    StandIn waiting() const { return with(&StandIn::waitsForRelease); }
    StandIn listingDescriptors() const { return with(&StandIn::recordsDescriptors); }

private:
    StandIn with(bool StandIn::*flag) const
    {
        StandIn copy = *this;
        copy.*flag = true;
        return copy;
    }
};

// Prints the text and exits with the status.
inline StandIn Answering(std::string output, int exitStatus = 0)
{
    StandIn behaviour;
    behaviour.output = std::move(output);
    behaviour.exitStatus = exitStatus;
    return behaviour;
}
inline StandIn Exiting(int exitStatus) { return Answering("", exitStatus); }

struct StandInCall {
    std::vector<std::string> arguments;  // without the program name
    std::string input;
    std::vector<int> descriptors;  // when recorded: open in the stand-in's shell
};

class StandInPrograms {
public:
    StandInPrograms();
    ~StandInPrograms();
    StandInPrograms(const StandInPrograms&) = delete;
    StandInPrograms& operator=(const StandInPrograms&) = delete;

    void add(const std::string& name, const StandIn& behaviour);
    // Lets every waiting stand-in go on, now and later.
    void release();

    // The calls of one program that have got as far as recording themselves.
    std::vector<StandInCall> calls(const std::string& name) const;
    // Calls that have printed their answer and exited (or are just exiting).
    int finished(const std::string& name) const;
    // Waits (up to a minute) until the program has been called `count` times.
    bool waitForCalls(const std::string& name, std::size_t count) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path recordFolder(const std::string& name) const;

    TempXPlaneRoot root_{"stand-ins"};
    std::filesystem::path folder_;
    std::optional<std::string> savedPath_;
};

// Polls the condition every few milliseconds, up to a minute; true once it holds.
template <class Condition>
bool Eventually(Condition condition);

}  // namespace selvara_test

#include <chrono>
#include <thread>

template <class Condition>
bool selvara_test::Eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
