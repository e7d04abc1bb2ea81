#pragma once
// A dataref the test registers with the types and writability it chooses, holding one value
// of each kind; it counts the accessor calls that reach it.
#include "XPLMDataAccess.h"

#include <string>
#include <vector>

class FakeDataRef {
public:
    FakeDataRef(const std::string& name, XPLMDataTypeID types, bool writable);
    ~FakeDataRef();
    FakeDataRef(const FakeDataRef&) = delete;
    FakeDataRef& operator=(const FakeDataRef&) = delete;

    int intValue = 0;
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    std::vector<int> ints;
    std::vector<float> floats;
    std::string bytes;

    int reads = 0;
    int writes = 0;

private:
    XPLMDataRef handle_ = nullptr;
};
