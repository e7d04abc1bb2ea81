// The Windows build's xpsim lives in XPLM_64.dll beside the plug-in API it serves, so that the
// plug-ins and the host share one simulator; xpsim.exe only calls this entry.
#pragma once

#ifdef XPLM_BUILDING_DLL
#define XPSIM_ENTRY extern "C" __declspec(dllexport)
#else
#define XPSIM_ENTRY extern "C" __declspec(dllimport)
#endif

// Returns the exit status.
XPSIM_ENTRY int XpsimMain(int argc, char** argv);
