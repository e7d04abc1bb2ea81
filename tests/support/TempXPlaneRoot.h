#pragma once
// A fresh X-Plane folder of one test, removed again when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

#include "support/TempFolder.h"

namespace selvara_test {

class TempXPlaneRoot {
public:
    // A new, empty folder under the system's temp folder (a TempFolder), named after the tag,
    // with the layout X-Plane has: Resources/plugins and Output/preferences.
    explicit TempXPlaneRoot(std::string_view tag);

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path pluginsFolder() const { return path() / "Resources" / "plugins"; }
    std::filesystem::path pluginFolder(std::string_view name = "Selvara") const
    {
        return pluginsFolder() / std::string(name);
    }
    std::filesystem::path logTxt() const { return path() / "Log.txt"; }
    std::filesystem::path preferencesFolder() const { return path() / "Output" / "preferences"; }

    // Keep the folder after the test, e.g. to look at a failure.
    void keep() { folder_.keep(); }

private:
    TempFolder folder_;
};

}  // namespace selvara_test
