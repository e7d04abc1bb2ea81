#pragma once
// The multiplayer/TCAS-target kit: start-up, CSL model packages, and control of the AI aircraft.
// Every call is made from the simulator's main thread.
#include <string>

// Integer preferences the kit may ask the plug-in for (section, key, default) -> value.
typedef int (*XPMPIntPrefsFuncTy)(const char* section, const char* key, int iDefault);
// Runs later, on the main thread, when the AI aircraft become available again.
typedef void (*XPMPPlaneCallback_f)(void* inRefcon);

// Returns "" on success, else a text saying what went wrong.
const char* XPMPMultiplayerInit(const char* inPluginName, const char* resourceDir,
                                XPMPIntPrefsFuncTy inIntPrefsFunc = nullptr,
                                const char* inDefaultICAO = nullptr,
                                const char* inPluginLogAcronym = nullptr);
// Removes every aircraft, gives up AI control and shuts the kit down.
void XPMPMultiplayerCleanup();

// Reads every xsb_aircraft.txt found in the folder (and a few levels below it).
// Returns "" on success, else an error text. A path may be relative to the X-Plane folder.
const char* XPMPLoadCSLPackage(const char* inCSLFolder);
int XPMPGetNumberOfInstalledModels();
void XPMPGetModelInfo2(int inIdx, std::string& outModelName, std::string& outIcao,
                       std::string& outAirline, std::string& outLivery);
// Whether the kit's table of ICAO aircraft types knows this designator.
bool XPMPIsICAOValid(const char* inICAO);

// Takes control of the AI aircraft so the kit's planes become TCAS targets.
// Returns "" when control was taken, else a text; when refused, the callback runs once the
// aircraft become available again.
const char* XPMPMultiplayerEnable(XPMPPlaneCallback_f inCallback = nullptr, void* inRefcon = nullptr);
void XPMPMultiplayerDisable();
bool XPMPHasControlOfAIAircraft();
