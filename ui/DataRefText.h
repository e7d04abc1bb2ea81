// The text a string dataref holds, for one frame's drawing: read into a buffer on the stack
// while it fits (no allocation in steady frames), copied whole only when it does not.
#pragma once

#include "dataref/DataRef.h"

#include <string>

class DataRefText {
public:
    explicit DataRefText(const DataRef<std::string>& binding)
    {
        if (binding.size() < sizeof buffer_)
            binding.read(buffer_, sizeof buffer_);
        else
            long_ = binding.get();
    }
    DataRefText(const DataRefText&) = delete;
    DataRefText& operator=(const DataRefText&) = delete;

    const char* c_str() const { return long_.empty() ? buffer_ : long_.c_str(); }
    bool empty() const { return c_str()[0] == '\0'; }

private:
    char buffer_[64] = {};
    std::string long_;
};
