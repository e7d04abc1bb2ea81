#pragma once
// A binding of an existing dataref, found by name once; reads and writes go straight to
// X-Plane. A missing dataref (optional form) or one without the binding's type reads the
// default value and refuses writes.
#include "DataRefAccess.h"
#include "DataRefLookup.h"
#include "DataRefValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

template <DataRefValueType T>
class DataRef {
public:
    // Throws a runtime error "Invalid DataRef: <name>" when the dataref does not exist.
    explicit DataRef(std::string name) : DataRef(std::move(name), T{}, DataRefPresence::Required) {}
    // A missing dataref is not an error: the binding then reads defaultValue.
    DataRef(std::string name, T defaultValue)
        : DataRef(std::move(name), std::move(defaultValue), DataRefPresence::Optional)
    {
    }

    T get() const { return usable() ? DataRefAccess::GetValue<T>(handle_) : defaultValue_; }
    operator T() const { return get(); }

    // Whether the value was written.
    bool set(const T& value)
    {
        if (!usable() || !writable_)
            return false;
        DataRefAccess::SetValue<T>(handle_, value);
        return true;
    }
    DataRef& operator=(const T& value)
    {
        set(value);
        return *this;
    }

    // A dataref of that name was found, whatever its type.
    bool isValid() const
        requires(!StringDataRefValue<T>)
    {
        return handle_ != nullptr;
    }
    bool isWritable() const
        requires(!StringDataRefValue<T>)
    {
        return writable_;
    }
    std::int32_t types() const
        requires(!StringDataRefValue<T>)
    {
        return types_;
    }

    // Element reads and writes: one X-Plane call each; 0 and false when nothing was done.
    DataRefElement<T> getAt(std::int32_t index) const
        requires ArrayDataRefValue<T>
    {
        if (!usable() || index < 0)
            return {};
        return DataRefAccess::GetElement<T>(handle_, index);
    }
    bool setAt(std::int32_t index, DataRefElement<T> element)
        requires ArrayDataRefValue<T>
    {
        if (!usable() || !writable_ || index < 0)
            return false;
        DataRefAccess::SetElements(handle_, &element, index, 1);
        return true;
    }

    // Elements of an array, bytes of a string.
    std::size_t size() const
        requires(!ScalarDataRefValue<T>)
    {
        return usable() ? DataRefAccess::GetSize<T>(handle_) : defaultValue_.size();
    }

    // The value into `value`, reusing its storage, so that a string read every frame
    // allocates only when it grows.
    void readInto(std::string& value) const
        requires StringDataRefValue<T>
    {
        if (usable())
            DataRefAccess::ReadStringInto(handle_, value);
        else
            value.assign(defaultValue_);
    }

    // Copies the string into the buffer, NUL-terminated; see DataRefAccess::ReadString.
    std::size_t read(char* buffer, std::size_t bufferSize, bool* truncated = nullptr) const
        requires StringDataRefValue<T>
    {
        return usable() ? DataRefAccess::ReadString(handle_, buffer, bufferSize, truncated)
                   : DataRefAccess::ReadDefaultString(defaultValue_, buffer, bufferSize, truncated);
    }

private:
    DataRef(std::string name, T defaultValue, DataRefPresence presence)
        : name_(std::move(name)), defaultValue_(std::move(defaultValue))
    {
        const DataRefLookup lookup =
            LookUpDataRef(name_, presence, DataRefValue<T>::kTypeBit, DataRefValue<T>::kAccessName);
        handle_ = lookup.handle;
        types_ = lookup.types;
        writable_ = lookup.writable;
        typeMatches_ = lookup.typeMatches;
    }

    bool usable() const { return handle_ != nullptr && typeMatches_; }

    std::string name_;
    T defaultValue_;
    XPLMDataRef handle_ = nullptr;
    std::int32_t types_ = 0;
    bool writable_ = false;
    bool typeMatches_ = false;
};
