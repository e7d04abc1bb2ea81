// TODO: engine steps whose units are not in this library yet. Each is called from its place in
// the frame and does nothing until its unit replaces it here:
//   updateTarget             intruder flight; reached only for a slot holding a state, and
//                            only a spawn (not built yet) creates one.
#include "TCASTraffic.h"

void TCASTraffic::updateTarget(int, int, float) {}
