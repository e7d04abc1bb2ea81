#pragma once
// Small CSL packages written by the tests into a temporary folder.
#include <filesystem>
#include <string>
#include <vector>

namespace xpmp2test {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};

// A minimal valid OBJ8 object: one triangle.
std::string ObjText();
// Writes folder/xsb_aircraft.txt with the given text and an object file at each given path
// (relative to the folder), creating folders as needed.
void WritePackage(const std::filesystem::path& folder, const std::string& xsbText,
                  const std::vector<std::string>& objFiles);
// xsb_aircraft.txt text: EXPORT_NAME, then per model "name icao [airline [livery]]" with its
// object at <type>.obj in the package.
std::string XsbText(const std::string& exportName, const std::vector<std::vector<std::string>>& models);

}  // namespace xpmp2test
