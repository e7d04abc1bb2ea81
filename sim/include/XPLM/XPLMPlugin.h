/*
 * Declares the C interface through which a plug-in looks up plug-ins, switches them on and off,
 * sends them numbered messages and turns SDK features on. The lookups return an XPLMPluginID,
 * which the info, enable and message calls then take.
 */
#pragma once
// The plug-in registry, inter-plug-in messages and SDK features.
#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

// Values for inMessage of XPLMSendMessageToPlugin. Compiled plug-ins carry these numbers, so
// changing one breaks binaries built against the old value.
#define XPLM_MSG_PLANE_CRASHED 101
#define XPLM_MSG_PLANE_LOADED 102
#define XPLM_MSG_AIRPORT_LOADED 103
#define XPLM_MSG_SCENERY_LOADED 104
#define XPLM_MSG_AIRPLANE_COUNT_CHANGED 105
#define XPLM_MSG_PLANE_UNLOADED 106
#define XPLM_MSG_WILL_WRITE_PREFS 107
#define XPLM_MSG_LIVERY_LOADED 108
#define XPLM_MSG_ENTERED_VR 109
#define XPLM_MSG_EXITING_VR 110
#define XPLM_MSG_RELEASE_PLANES 111

XPLM_API XPLMPluginID XPLMGetMyID(void);
XPLM_API int XPLMCountPlugins(void);
// inIndex is a position from 0 to XPLMCountPlugins() - 1, not a plug-in id.
XPLM_API XPLMPluginID XPLMGetNthPlugin(int inIndex);
XPLM_API XPLMPluginID XPLMFindPluginByPath(const char* inPath);
XPLM_API XPLMPluginID XPLMFindPluginBySignature(const char* inSignature);
// Any output may be null; name, path, signature and description buffers take 256 bytes.
XPLM_API void XPLMGetPluginInfo(XPLMPluginID inPlugin, char* outName, char* outFilePath,
                                char* outSignature, char* outDescription);
XPLM_API int XPLMIsPluginEnabled(XPLMPluginID inPluginID);
XPLM_API int XPLMEnablePlugin(XPLMPluginID inPluginID);
XPLM_API void XPLMDisablePlugin(XPLMPluginID inPluginID);
XPLM_API void XPLMReloadPlugins(void);

// To every enabled plug-in when inPlugin is XPLM_NO_PLUGIN_ID.
XPLM_API void XPLMSendMessageToPlugin(XPLMPluginID inPlugin, int inMessage, void* inParam);

typedef void (*XPLMFeatureEnumerator_f)(const char* inFeature, void* inRef);
XPLM_API int XPLMHasFeature(const char* inFeature);
XPLM_API int XPLMIsFeatureEnabled(const char* inFeature);
XPLM_API void XPLMEnableFeature(const char* inFeature, int inEnable);
XPLM_API void XPLMEnumerateFeatures(XPLMFeatureEnumerator_f inEnumerator, void* inRef);

#ifdef __cplusplus
}
#endif
