// TODO: engine steps whose units are not in this library yet. Each is called from its place in
// start-up, the frame or shut-down and does nothing until its unit replaces it here:
//   loadConfig, saveConfig   the settings file; until then the published initial values stand
//                            and nothing is stored;
//   updateTarget             intruder flight; reached only for a slot holding a state, and
//                            only a spawn (not built yet) creates one;
//   updateFighter            the fighter; reached only while a fighter state exists, likewise.
#include "TCASTraffic.h"

void TCASTraffic::loadConfig() {}

void TCASTraffic::saveConfig() {}

void TCASTraffic::updateTarget(int, int, float) {}

void TCASTraffic::updateFighter(float) {}
