/*
 * Resolves a dataref name to a handle and, for a full binding, to what may be done with it. A
 * missing required name ends in an exception; a missing optional name or a wrong type only logs a
 * warning and shows in the result, which the caller has to check.
 */
#include "DataRefLookup.h"

#include "log/Log.h"

#include <stdexcept>

XPLMDataRef FindDataRef(const std::string& name, DataRefPresence presence)
{
    XPLMDataRef handle = XPLMFindDataRef(name.c_str());
    if (!handle) {
        if (presence == DataRefPresence::Required)
            throw std::runtime_error("Invalid DataRef: " + name);
        LogWarn("DataRef '" + name + "' not available, using default value");
    }
    return handle;
}

DataRefLookup LookUpDataRef(const std::string& name, DataRefPresence presence, XPLMDataTypeID typeBit,
                            std::string_view accessName)
{
    DataRefLookup lookup;
    lookup.handle = FindDataRef(name, presence);
    // The untouched defaults already describe a missing dataref: null handle, no types, not
    // writable, no match.
    if (!lookup.handle)
        return lookup;
    lookup.types = XPLMGetDataRefTypes(lookup.handle);
    lookup.writable = XPLMCanWriteDataRef(lookup.handle) != 0;
    // The types form a bit mask, so a dataref offering both float and double matches a binding of
    // either type.
    lookup.typeMatches = (lookup.types & typeBit) != 0;
    if (!lookup.typeMatches)
        LogWarn("DataRef '" + name + "' does not expose " + std::string(accessName) + " access");
    return lookup;
}
