#pragma once
// Instances: a loaded object drawn by the simulator at a pose the plug-in sets each frame.
#include "XPLMDefs.h"
#include "XPLMScenery.h"

#ifdef __cplusplus
extern "C" {
#endif

// One drawn copy of an object; opaque.
typedef void* XPLMInstanceRef;

// The object must be loaded. inDataRefs lists the datarefs the instance's animation values
// stand for and ends with a null entry; it is never null itself.
XPLM_API XPLMInstanceRef XPLMCreateInstance(XPLMObjectRef obj, const char** datarefs);
// The object stays loaded.
XPLM_API void XPLMDestroyInstance(XPLMInstanceRef instance);
// From a flight loop, never from a draw callback. data holds one float per dataref of the
// instance's list.
XPLM_API void XPLMInstanceSetPosition(XPLMInstanceRef instance, const XPLMDrawInfo_t* new_position,
                                      const float* data);

#ifdef __cplusplus
}
#endif
