// xpsim.exe: the stand-in X-Plane on Windows.
#include "WindowsEntry.h"

int main(int argc, char** argv) { return XpsimMain(argc, argv); }
