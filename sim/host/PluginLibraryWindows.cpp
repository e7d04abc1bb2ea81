/*
 * Loads a plug-in DLL with LoadLibraryW and looks up its five entry points by name, throwing if
 * one is absent. The module stays loaded for the object's lifetime, and the entry points are valid
 * just as long.
 */
#include "PluginLibrary.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace xpsim {

const char* const kPluginPlatformFolder = "win_x64";

namespace {

// Reads the error code first, before another system call can replace it. System messages end in a
// line break, which is trimmed so the text fits inside parentheses. When no message is found the
// length is 0 and the result is the bare code, such as "error 126".
std::string LastErrorText() {
    const DWORD code = GetLastError();
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return "error " + std::to_string(code) + (message.empty() ? "" : " (" + message + ")");
}

template <class Fn>
void Resolve(HMODULE handle, const char* name, Fn& out, const std::filesystem::path& path) {
    FARPROC symbol = GetProcAddress(handle, name);
    if (symbol == nullptr) throw std::runtime_error(path.string() + " does not export " + name);
    out = reinterpret_cast<Fn>(reinterpret_cast<void*>(symbol));
}

}  // namespace

PluginLibrary::PluginLibrary(const std::filesystem::path& file)
    : path_(std::filesystem::absolute(file).lexically_normal()) {
    if (!std::filesystem::is_regular_file(path_)) throw std::runtime_error("no plug-in file " + path_.string());
    HMODULE module = LoadLibraryW(path_.c_str());
    if (module == nullptr) throw std::runtime_error("cannot load " + path_.string() + ": " + LastErrorText());
    // Kept as void* so that the shared header does not need windows.h; the destructor casts it
    // back.
    handle_ = module;
    try {
        Resolve(module, "XPluginStart", entry_.start, path_);
        Resolve(module, "XPluginStop", entry_.stop, path_);
        Resolve(module, "XPluginEnable", entry_.enable, path_);
        Resolve(module, "XPluginDisable", entry_.disable, path_);
        Resolve(module, "XPluginReceiveMessage", entry_.receiveMessage, path_);
    } catch (...) {
        // A throwing constructor gets no destructor call, so the module is released here.
        FreeLibrary(module);
        throw;
    }
}

PluginLibrary::~PluginLibrary() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

}  // namespace xpsim
