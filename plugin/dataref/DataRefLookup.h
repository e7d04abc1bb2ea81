#pragma once
// Finding a dataref by name for a binding, once, at construction.
#include "XPLMDataAccess.h"

#include <string>
#include <string_view>

enum class DataRefPresence { Required, Optional };

// Throws a runtime error "Invalid DataRef: <name>" for a missing required dataref; a
// missing optional one logs a warning and gives null.
XPLMDataRef FindDataRef(const std::string& name, DataRefPresence presence);

struct DataRefLookup {
    XPLMDataRef handle = nullptr;
    XPLMDataTypeID types = xplmType_Unknown;
    bool writable = false;
    bool typeMatches = false;
};

// FindDataRef, then X-Plane's type bits and writability; a dataref without the wanted type
// bit logs a warning naming the access it lacks.
DataRefLookup LookUpDataRef(const std::string& name, DataRefPresence presence, XPLMDataTypeID typeBit,
                            std::string_view accessName);
