// The macOS bodies of the desktop helpers: open, osascript and pbcopy, started without a
// shell. POSIX only, so they also build and are tested on Linux against stand-ins.
#include "DesktopHelpers.h"

#include "ChildProcess.h"
#include "DesktopPlatform.h"

namespace DesktopPlatform {

void OpenURLThreadMain(const std::string& url) { RunProgram({"open", url}); }

// The start folder and the extension are not used: AppleScript's choose dialogs are
// given only their prompt.
std::string RunPickerDialog(bool folder, const std::string&, const std::string&)
{
    const char* script = folder
        ? "POSIX path of (choose folder with prompt \"Select a folder containing CSL model packages\")"
        : "POSIX path of (choose file with prompt \"Select a file\")";
    return RunCommandCapture({"osascript", "-e", script});
}

}  // namespace DesktopPlatform

int CopyToClipboard(const std::string& text)
{
    const int status = DesktopPlatform::RunProgram({"pbcopy"}, &text);
    return status == 0 ? 0 : 1;
}
