// The Linux bodies of the desktop helpers, with the desktop's own programs, each optional:
// xdg-open for web pages, zenity and then kdialog for pickers, xclip and then xsel for the
// clipboard. Every program gets an argument vector, never a shell, so a folder or an
// extension is one argument (or one part of one) and can change nothing else.
#include "DesktopHelpers.h"

#include "ChildProcess.h"
#include "DesktopPlatform.h"

#include <vector>

namespace DesktopPlatform {

void OpenURLThreadMain(const std::string& url) { RunProgram({"xdg-open", url}); }

std::string RunPickerDialog(bool folder, const std::string& startFolder, const std::string& extension)
{
    std::vector<std::string> zenity{"zenity", "--file-selection"};
    if (folder) zenity.emplace_back("--directory");
    if (!folder && !extension.empty()) zenity.push_back("--file-filter=*." + extension);
    if (!startFolder.empty()) zenity.push_back("--filename=" + startFolder + "/");
    std::string path = RunCommandCapture(zenity);
    if (!path.empty()) return path;

    // Missing, failed or cancelled: ask kdialog instead.
    const std::string start = startFolder.empty() ? std::string(".") : startFolder;
    std::vector<std::string> kdialog{"kdialog", folder ? "--getexistingdirectory" : "--getopenfilename", start};
    if (!folder && !extension.empty()) kdialog.push_back("*." + extension);
    return RunCommandCapture(kdialog);
}

}  // namespace DesktopPlatform

int CopyToClipboard(const std::string& text)
{
    if (DesktopPlatform::RunProgram({"xclip", "-selection", "clipboard", "-in"}, &text) == 0) return 0;
    const int status = DesktopPlatform::RunProgram({"xsel", "--clipboard", "--input"}, &text);
    return status == 0 ? 0 : 1;
}
