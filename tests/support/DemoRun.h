#pragma once
// Running scripts/demo.sh as `make demo` does, into a fresh X-Plane folder of one test.
#include <string>

#include "support/TempXPlaneRoot.h"
#include "support/XpsimRun.h"

namespace selvara_test {

// Installs the built plug-in with the kit's folders into the root, gives the script a build
// folder with the built xpsim, and runs it with the length (empty: the scenario's own) and
// the scenario (empty: the demo). Its output is the timeline.
RunResult RunDemo(const TempXPlaneRoot& root, const std::string& seconds = {}, const std::string& scenario = {});

}  // namespace selvara_test
