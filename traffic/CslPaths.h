#pragma once
// Path forms of the CSL folder search.
#include "FolderPath.h"

#include <string>

// What the kit is handed for `folder`: the kit resolves paths against the X-Plane folder, so a
// folder is given relative to it (with leading ".." when it lies outside), both sides made
// canonical as far as they exist. The folder unchanged when that cannot be worked out.
std::string KitRelativePath(const std::string& folder, const std::string& systemFolder);
