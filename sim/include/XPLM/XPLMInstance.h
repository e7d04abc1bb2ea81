#pragma once
// Drawing records for objects placed in the world.
#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    int structSize;
    float x;        // local coordinates, metres
    float y;
    float z;
    float pitch;    // degrees
    float heading;
    float roll;
} XPLMDrawInfo_t;

#ifdef __cplusplus
}
#endif
