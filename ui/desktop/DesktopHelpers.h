// The plug-in's only contact with the desktop: opening a web page, the native folder and
// file pickers, and the system clipboard. The interface is the same in every build; the
// slow desktop work runs on detached worker threads, so none of these calls waits for a
// program or a dialog (CopyToClipboard excepted, which runs on the caller's thread).
//
// Paths handed over use '/' as separator and never end in '/' unless the path is "/".
// Programs are always started with an argument vector, never through a shell, so a URL,
// a folder or an extension is passed as one argument and cannot change what is run.
#pragma once

#include <string>

// Opens the URL in the desktop's browser; returns at once. Failures are silent.
void OpenURL(const std::string& url);

// Start the native folder / file picker unless one of that kind is running (then the
// request is dropped); return at once. An empty start folder means none. The extension is
// given without the dot; empty means any file.
void PickFolder(const std::string& startFolder);
void PickFile(const std::string& startFolder, const std::string& extension);

// When a picked path is waiting: copies it out, marks it taken and returns true. Otherwise
// returns false and leaves `path` untouched. A cancelled dialog leaves nothing waiting.
bool TakeFolderPick(std::string& path);
bool TakeFilePick(std::string& path);

// Whether a picker of that kind is running. Once this reads false, a path the picker
// found is already waiting for Take…Pick.
bool IsFolderPickerBusy();
bool IsFilePickerBusy();

// Puts the text on the system clipboard. Returns 0 when the text is on the clipboard and
// a non-zero value when it is not (no clipboard program could be started, or it failed);
// the same convention in every build.
int CopyToClipboard(const std::string& text);
