// <root>/Log.txt, truncated at start; every write is flushed so that the log
// survives a plug-in that crashes the process.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace xpsim {

class LogFile {
public:
    // Throws std::runtime_error when the file cannot be created.
    explicit LogFile(const std::filesystem::path& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void write(std::string_view text);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

}  // namespace xpsim
