#pragma once
// Scenery objects: OBJ8 files loaded for drawing, and the pose record objects are drawn with.
#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

// Where and how an object is drawn: local coordinates in metres, angles in degrees.
typedef struct {
    int structSize;  // sizeof(XPLMDrawInfo_t)
    float x;
    float y;
    float z;
    float pitch;
    float heading;
    float roll;
} XPLMDrawInfo_t;

// A loaded object; opaque.
typedef void* XPLMObjectRef;

// Receives the loaded object, or null when the load failed.
typedef void (*XPLMObjectLoaded_f)(XPLMObjectRef inObject, void* inRefcon);

// Path relative to the X-Plane folder, or absolute. Null when the object cannot be loaded.
XPLM_API XPLMObjectRef XPLMLoadObject(const char* inPath);
// Loads in the background and calls back on the main thread later; a started load cannot
// be cancelled.
XPLM_API void XPLMLoadObjectAsync(const char* inPath, XPLMObjectLoaded_f inCallback, void* inRefcon);
// Once for every successful load.
XPLM_API void XPLMUnloadObject(XPLMObjectRef inObject);

#ifdef __cplusplus
}
#endif
