/*
 * Forwards the DLL's exported entry to the command-line runner, passing its exit status through.
 */
#include "WindowsEntry.h"

#include "CommandLine.h"

int XpsimMain(int argc, char** argv) { return xpsim::RunCommandLine(argc, argv); }
