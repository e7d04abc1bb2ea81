/*
 * Moves byte datarefs between X-Plane and strings or caller-owned buffers. A dataref read asks for
 * the length first, then fetches the bytes; the string form cuts at the first NUL, the buffer form
 * keeps embedded ones.
 */
#include "DataRefAccess.h"

#include "log/Log.h"

#include <algorithm>
#include <cstring>

namespace DataRefAccess {

namespace {

int ByteCount(XPLMDataRef handle)
{
    // With a null buffer XPLMGetDatab returns the length and copies nothing. A negative answer
    // becomes 0, so the casts to size_t cannot wrap.
    const int count = XPLMGetDatab(handle, nullptr, 0, 0);
    return count < 0 ? 0 : count;
}

}  // namespace

std::size_t GetByteCount(XPLMDataRef handle)
{
    return static_cast<std::size_t>(ByteCount(handle));
}

std::string GetString(XPLMDataRef handle)
{
    std::string value;
    ReadStringInto(handle, value);
    return value;
}

void ReadStringInto(XPLMDataRef handle, std::string& value)
{
    const int count = ByteCount(handle);
    // The zero fill lets the NUL search below end the string where a shorter second read stopped.
    value.assign(static_cast<std::size_t>(count), '\0');
    if (count == 0)
        return;
    XPLMGetDatab(handle, value.data(), 0, count);
    if (const auto nul = value.find('\0'); nul != std::string::npos)
        value.resize(nul);
}

void SetString(XPLMDataRef handle, const std::string& value)
{
    // No terminator is sent: "abc" writes 3 bytes at offset 0.
    XPLMSetDatab(handle, const_cast<char*>(value.data()), 0, static_cast<int>(value.size()));
}

std::size_t ReadString(XPLMDataRef handle, char* buffer, std::size_t bufferSize, bool* truncated)
{
    if (truncated)
        *truncated = false;
    if (!buffer || bufferSize == 0)
        return 0;
    // One byte is kept for the NUL: 10 bytes of content with bufferSize 8 copy 7 and count as
    // truncated.
    const std::size_t capacity = bufferSize - 1;
    const auto total = static_cast<std::size_t>(ByteCount(handle));
    const std::size_t wanted = std::min(total, capacity);
    std::size_t got = 0;
    if (wanted > 0) {
        const int read = XPLMGetDatab(handle, buffer, 0, static_cast<int>(wanted));
        // Never trust a count beyond what was asked for.
        got = read < 0 ? 0 : std::min(static_cast<std::size_t>(read), wanted);
    }
    buffer[got] = '\0';
    if (total > capacity) {
        if (truncated)
            *truncated = true;
        LogWarn("DataRef content (" + std::to_string(total) + " bytes) exceeds buffer size (" +
                std::to_string(bufferSize) + " bytes); truncated");
    }
    return got;
}

std::size_t ReadDefaultString(const std::string& value, char* buffer, std::size_t bufferSize, bool* truncated)
{
    if (truncated)
        *truncated = false;
    // Without room for even the NUL, the buffer stays untouched and *truncated stays false,
    // however long the value is.
    if (!buffer || bufferSize == 0)
        return 0;
    const std::size_t capacity = bufferSize - 1;
    const std::size_t count = std::min(value.size(), capacity);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    if (truncated && value.size() > capacity)
        *truncated = true;
    return count;
}

}  // namespace DataRefAccess
