// The macOS and Linux builds show X-Plane's cursor: nothing to set.
#include "desktop/SystemCursor.h"

void ShowSystemCursor(ImGuiMouseCursor) {}
