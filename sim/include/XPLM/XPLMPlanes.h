#pragma once
// The AI aircraft: one plug-in at a time may control them.
#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*XPLMPlanesAvailable_f)(void* inRefcon);

// outController is the id of the plug-in holding the AI aircraft, or -1 when none does.
XPLM_API void XPLMCountAircraft(int* outTotalAircraft, int* outActiveAircraft, XPLMPluginID* outController);
XPLM_API void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath);
// A try-lock: 1 when granted, 0 when another plug-in holds them; a refused caller's callback
// runs later, on the main thread, once the aircraft are free again.
XPLM_API int XPLMAcquirePlanes(char** inAircraft, XPLMPlanesAvailable_f inCallback, void* inRefcon);
XPLM_API void XPLMReleasePlanes(void);
XPLM_API void XPLMSetActiveAircraftCount(int inCount);
XPLM_API void XPLMDisableAIForPlane(int inPlaneIndex);

#ifdef __cplusplus
}
#endif
