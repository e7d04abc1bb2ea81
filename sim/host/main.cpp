// xpsim: the stand-in X-Plane.
#include "CommandLine.h"

int main(int argc, char** argv) { return xpsim::RunCommandLine(argc, argv); }
