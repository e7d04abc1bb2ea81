#pragma once
// A fresh X-Plane folder of one test, removed again when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace selvara_test {

class TempXPlaneRoot {
public:
    // A new, empty folder under the system's temp folder, named after the tag, with the
    // layout X-Plane has: Resources/plugins and Output/preferences.
    explicit TempXPlaneRoot(std::string_view tag);
    ~TempXPlaneRoot();

    TempXPlaneRoot(const TempXPlaneRoot&) = delete;
    TempXPlaneRoot& operator=(const TempXPlaneRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path pluginsFolder() const { return path_ / "Resources" / "plugins"; }
    std::filesystem::path pluginFolder(std::string_view name = "Selvara") const
    {
        return pluginsFolder() / std::string(name);
    }
    std::filesystem::path logTxt() const { return path_ / "Log.txt"; }
    std::filesystem::path preferencesFolder() const { return path_ / "Output" / "preferences"; }

    // Keep the folder after the test, e.g. to look at a failure.
    void keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace selvara_test
