#pragma once
// The light read-only binding for datarefs read every frame: a handle and a default, no
// type check. A scalar read is one null test and one X-Plane call.
#include "DataRefAccess.h"
#include "DataRefLookup.h"
#include "DataRefValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

template <DataRefValueType T>
class ReadOnlyDataRef {
public:
    // Throws a runtime error "Invalid DataRef: <name>" when the dataref does not exist.
    explicit ReadOnlyDataRef(const std::string& name) : handle_(FindDataRef(name, DataRefPresence::Required)) {}
    // A missing dataref is not an error: the binding then reads defaultValue.
    ReadOnlyDataRef(const std::string& name, T defaultValue)
        : defaultValue_(std::move(defaultValue)), handle_(FindDataRef(name, DataRefPresence::Optional))
    {
    }

    T get() const { return handle_ ? DataRefAccess::GetValue<T>(handle_) : defaultValue_; }

    bool isValid() const
        requires(!StringDataRefValue<T>)
    {
        return handle_ != nullptr;
    }

    DataRefElement<T> getAt(std::int32_t index) const
        requires ArrayDataRefValue<T>
    {
        if (!handle_ || index < 0)
            return {};
        return DataRefAccess::GetElement<T>(handle_, index);
    }

    std::size_t size() const
        requires(!ScalarDataRefValue<T>)
    {
        return handle_ ? DataRefAccess::GetSize<T>(handle_) : defaultValue_.size();
    }

    std::size_t read(char* buffer, std::size_t bufferSize, bool* truncated = nullptr) const
        requires StringDataRefValue<T>
    {
        return handle_ ? DataRefAccess::ReadString(handle_, buffer, bufferSize, truncated)
                   : DataRefAccess::ReadDefaultString(defaultValue_, buffer, bufferSize, truncated);
    }

private:
    T defaultValue_{};
    XPLMDataRef handle_ = nullptr;
};
