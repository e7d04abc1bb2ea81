/*
 * Owns one stdio stream from constructor to destructor; since a failed open throws, write() can
 * use the stream without a null check.
 */
#include "LogFile.h"

#include <stdexcept>

namespace xpsim {

LogFile::LogFile(const std::filesystem::path& path) : path_(path) {
    file_ = std::fopen(path.string().c_str(), "w");
    if (file_ == nullptr) throw std::runtime_error("cannot create " + path.string());
}

LogFile::~LogFile() {
    if (file_ != nullptr) std::fclose(file_);
}

void LogFile::write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace xpsim
