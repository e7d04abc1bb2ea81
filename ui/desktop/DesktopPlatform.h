// The seam between the desktop helpers' common code (DesktopHelpers.cpp: threads, picker
// slots, the hand-over of picked paths) and one body per platform. A platform supplies
// these two functions and CopyToClipboard (DesktopHelpers.h); nothing else.
//
// Both run on a worker thread of their own. They must not call X-Plane, ImGui or any
// dataref, and must not throw (the common code catches, but a body should not rely on it).
#pragma once

#include <string>

namespace DesktopPlatform {

// Opens the URL with the desktop's browser. Need not wait for the browser; the result is
// ignored.
void OpenURLThreadMain(const std::string& url);

// Shows the native folder picker (folder true) or file picker and returns the chosen path
// with '/' separators, or "" when the user cancelled or no dialog could be shown. Trailing
// '/' are removed by the common code. `extension` is without the dot, "" for any file;
// `startFolder` is "" for none.
std::string RunPickerDialog(bool folder, const std::string& startFolder, const std::string& extension);

}  // namespace DesktopPlatform
