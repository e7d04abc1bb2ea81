/*
 * Loads a plug-in with dlopen and looks up its five entry points by name, so a constructed object
 * has all of them. The pointers are usable only while the object lives, as its destructor closes
 * the library.
 */
#include "PluginLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace xpsim {

const char* const kPluginPlatformFolder = "lin_x64";

namespace {

template <class Fn>
void Resolve(void* handle, const char* name, Fn& out, const std::filesystem::path& path) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) throw std::runtime_error(path.string() + " does not export " + name);
    out = reinterpret_cast<Fn>(symbol);
}

}  // namespace

PluginLibrary::PluginLibrary(const std::filesystem::path& file)
    : path_(std::filesystem::absolute(file).lexically_normal()) {
    if (!std::filesystem::is_regular_file(path_)) throw std::runtime_error("no plug-in file " + path_.string());
    // RTLD_NOW makes an unresolved function fail here instead of at its first call. RTLD_LOCAL
    // keeps plug-ins apart, since each exports the same entry point names.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* error = dlerror();
        throw std::runtime_error("cannot load " + path_.string() + ": " + (error ? error : "unknown error"));
    }
    // The destructor does not run when a constructor throws, so the handle is closed here.
    try {
        Resolve(handle_, "XPluginStart", entry_.start, path_);
        Resolve(handle_, "XPluginStop", entry_.stop, path_);
        Resolve(handle_, "XPluginEnable", entry_.enable, path_);
        Resolve(handle_, "XPluginDisable", entry_.disable, path_);
        Resolve(handle_, "XPluginReceiveMessage", entry_.receiveMessage, path_);
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

PluginLibrary::~PluginLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace xpsim
