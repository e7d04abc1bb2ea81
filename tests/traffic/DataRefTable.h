#pragma once
// The engine's published datarefs as a client sees them right after start-up.
#include <string>
#include <vector>

#include "XPLMDataAccess.h"
#include "settings/ClientDataRefs.h"

struct PublishedRow {
    std::string name;
    client::Value initial;
    bool writable = false;
    bool armsAutosave = false;  // a write, even of the same value, arms the autosave
};

const std::vector<PublishedRow>& PublishedRows();

// X-Plane's type bit of the value's kind.
XPLMDataTypeID TypeBitOf(const client::Value& value);
