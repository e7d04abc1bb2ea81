/*
 * Swaps path separators in place on a by-value copy and assembles the file dialog's filter list.
 */
#include "WindowsDialogText.h"

#include <algorithm>

namespace WindowsDesktop {

std::string ToBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string ToForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string FileDialogFilter(const std::string& extension) {
    std::string filter;
    const auto entry = [&filter](const std::string& label, const std::string& pattern) {
        filter += label;
        filter += '\0';
        filter += pattern;
        filter += '\0';
    };
    if (!extension.empty()) entry("*." + extension + " files", "*." + extension);
    entry("All files", "*.*");
    // With "obj" the list is "*.obj files", "*.obj", "All files", "*.*", each NUL-ended, then this
    // NUL marks the end.
    filter += '\0';
    return filter;
}

}  // namespace WindowsDesktop
