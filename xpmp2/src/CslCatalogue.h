#pragma once
// The installed CSL models: packages found below a folder, each read once.
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

namespace XPMP2 {

struct XsbFile;

struct CslModel {
    std::string name;  // "<export name>/<OBJ8_AIRCRAFT name>", unique in the catalogue
    std::string icao;
    std::string airline;
    std::string livery;
    std::filesystem::path objFile;
    float vertOfs = 0.0f;  // metres
};

struct CslLoadResult {
    std::string error;               // empty on success
    std::vector<std::string> notes;  // for the log: what was skipped and why
    int modelsAdded = 0;
};

class CslCatalogue {
public:
    // How far below the given folder xsb_aircraft.txt files are looked for.
    static constexpr int kSearchDepth = 5;

    // Reads every xsb_aircraft.txt in the folder and up to kSearchDepth levels below it.
    // Errors: the folder does not exist, holds no xsb_aircraft.txt, or none could be read.
    // A package already loaded (same folder, or same export name) adds nothing and is no error;
    // a folder loaded before is not read again. Time grows with the number of models.
    CslLoadResult loadFolder(const std::filesystem::path& folder);

    const std::vector<CslModel>& models() const { return all; }
    const CslModel* findByName(const std::string& name) const;
    void clear();

private:
    struct Package {
        std::filesystem::path folder;  // canonical
        std::string exportName;
    };
    std::vector<CslModel> resolve(const std::string& packageFile, const XsbFile& parsed,
                                  std::vector<std::string>& notes) const;
    bool addModel(CslModel model, std::vector<std::string>& notes);

    std::vector<CslModel> all;
    std::unordered_map<std::string, std::size_t> byName;  // index into all
    std::set<std::filesystem::path> loadedFolders;
    std::map<std::string, std::filesystem::path> packageFolders;  // export name -> folder
};

}  // namespace XPMP2
