/*
 * Turns each described behaviour into a /bin/sh script on a PATH of its own and reads back what
 * the scripts wrote. The test and the scripts share only files: every call takes a number n in its
 * program's record folder and leaves n.args, then n.done, there. Waiting scripts poll for one
 * release file common to all programs. PATH belongs to the whole process, so two of these objects
 * must not overlap unless the later one is destroyed first.
 */
#include "StandInPrograms.h"

#include "TextFiles.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace selvara_test {

namespace fs = std::filesystem;

namespace {

// A shell word that stands for exactly the text.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

StandInPrograms::StandInPrograms() : folder_(root_.path() / "bin")
{
    fs::create_directories(folder_);
    // Copied before setenv, which may invalidate the pointer from getenv. An unset PATH leaves
    // savedPath_ empty, and the destructor then unsets it again.
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    ::setenv("PATH", folder_.c_str(), 1);
}

StandInPrograms::~StandInPrograms()
{
    release();
    if (savedPath_) {
        ::setenv("PATH", savedPath_->c_str(), 1);
    } else {
        ::unsetenv("PATH");
    }
}

fs::path StandInPrograms::recordFolder(const std::string& name) const { return root_.path() / "calls" / name; }

void StandInPrograms::add(const std::string& name, const StandIn& behaviour)
{
    const std::string record = Quoted(recordFolder(name).string());
    std::string script = "#!/bin/sh\n";
    script += "d=" + record + "\n/bin/mkdir -p \"$d\"\n";
    // mkdir claims a call number atomically, also for calls that run at once.
    script += "n=0\nwhile ! /bin/mkdir \"$d/$n.claim\" 2>/dev/null; do [ -d \"$d\" ] || exit 99; n=$((n+1)); done\n";
    // Each argument ends in a NUL, so empty ones and those with newlines survive.
    script += ": > \"$d/$n.tmp\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$d/$n.tmp\"; done\n";
    if (behaviour.recordsDescriptors) script += "/bin/ls /proc/$$/fd > \"$d/$n.fds\"\n";
    if (behaviour.readsInput) script += "/bin/cat > \"$d/$n.in\"\n";
    // The rename comes after descriptors and input are written, so once n.args exists the whole
    // record can be read.
    script += "/bin/mv \"$d/$n.tmp\" \"$d/$n.args\"\n";
    if (behaviour.waitsForRelease) {
        // Waits for the release, or until the process that started it is gone: a stand-in left
        // behind by a death test's child would otherwise hold that child's pipe, and the test
        // reading it, for ever.
        script += "starter=$PPID\nstarted() { s=$(/bin/cat /proc/$$/stat); s=${s##*) }; set -- $s; [ \"$2\" = \"$starter\" ]; }\n";
        script += "while [ ! -e " + Quoted((root_.path() / "release").string()) +
                  " ] && started; do /bin/sleep 0.01; done\n";
    }
    script += "printf '%s' " + Quoted(behaviour.output) + "\n";
    script += ": > \"$d/$n.done\"\nexit " + std::to_string(behaviour.exitStatus) + "\n";
    const fs::path file = folder_ / name;
    std::ofstream(file) << script;
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

void StandInPrograms::release() { std::ofstream(root_.path() / "release").flush(); }

std::vector<StandInCall> StandInPrograms::calls(const std::string& name) const
{
    std::vector<StandInCall> found;
    for (int n = 0;; ++n) {
        const fs::path args = recordFolder(name) / (std::to_string(n) + ".args");
        // Stops at the first gap: if call 1 has recorded itself but call 0 has not, neither is
        // returned yet.
        if (!fs::exists(args)) break;
        StandInCall call;
        const std::string text = ReadFile(args);
        std::size_t start = 0;
        // The bytes a, NUL, NUL give two arguments, "a" and an empty one.
        for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
            call.arguments.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        call.input = ReadFile(recordFolder(name) / (std::to_string(n) + ".in"));
        for (const std::string& line : Lines(ReadFile(recordFolder(name) / (std::to_string(n) + ".fds")))) {
            if (!line.empty()) call.descriptors.push_back(std::stoi(line));
        }
        found.push_back(std::move(call));
    }
    return found;
}

int StandInPrograms::finished(const std::string& name) const
{
    int count = 0;
    while (fs::exists(recordFolder(name) / (std::to_string(count) + ".done"))) ++count;
    return count;
}

bool StandInPrograms::waitForCalls(const std::string& name, std::size_t count) const
{
    return Eventually([&] { return calls(name).size() >= count; });
}

}  // namespace selvara_test
