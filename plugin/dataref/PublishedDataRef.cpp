/*
 * Registers a filled accessor table with X-Plane and turns a refusal into an exception, so a
 * returned handle is never null.
 */
#include "PublishedDataRef.h"

#include <stdexcept>

XPLMDataRef RegisterPublishedDataRef(const std::string& name, XPLMDataTypeID type, bool writable,
                                     const PublishedAccessors& accessors, void* object)
{
    // The two fixed nulls are the double slots, as no published type is double. The object comes
    // back as the accessors' first argument, which is how the static functions find their
    // instance.
    XPLMDataRef handle = XPLMRegisterDataAccessor(
        name.c_str(), type, writable ? 1 : 0, accessors.readInt, accessors.writeInt, accessors.readFloat,
        accessors.writeFloat, nullptr, nullptr, accessors.readIntArray, accessors.writeIntArray,
        accessors.readFloatArray, accessors.writeFloatArray, accessors.readData, accessors.writeData, object,
        writable ? object : nullptr);
    if (!handle) {
        const bool isArray = type == xplmType_IntArray || type == xplmType_FloatArray;
        throw std::runtime_error((isArray ? "Failed to register array DataRef: " : "Failed to register DataRef: ") +
                                 name);
    }
    return handle;
}
