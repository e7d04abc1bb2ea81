#pragma once
// The one normal form of a folder path, shared by the engine (the CSL folders it searches and
// lists) and the window (which looks for the additional folder in that list), so that every
// spelling of a folder is recognised as the same folder.
#include <string>

// Lexically normal with '/' separators (no file-system access), without the trailing '/' that
// a spelling such as "/a/b/" or normalising "a/b/.." leaves. A root keeps its one '/': "/",
// and "C:/", since "C:" alone names the drive's current folder.
std::string NormalFolder(const std::string& path);
