// The text the Windows dialogs take and give: '\' separated paths and the file dialog's
// filter list. Pure string work, kept apart from the dialogs so that it can be tested alone.
#pragma once

#include <string>

namespace WindowsDesktop {

// Every '/' replaced by '\' (paths handed to the dialogs) ...
std::string ToBackslashes(std::string path);
// ... and every '\' by '/' (paths handed back to the plug-in).
std::string ToForwardSlashes(std::string path);

// The file dialog's filter list: pairs of label and pattern, each followed by one NUL, and
// one more NUL at the end. With an extension, "*.<ext> files" / "*.<ext>" comes first;
// "All files" / "*.*" always ends it.
std::string FileDialogFilter(const std::string& extension);

}  // namespace WindowsDesktop
