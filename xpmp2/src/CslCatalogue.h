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
    int packagesRead = 0;  // packages not loaded before
};

class CslCatalogue {
public:
    // How far below the given folder xsb_aircraft.txt files are looked for.
    static constexpr int kSearchDepth = 5;
    // How many folder entries one search examines at most. A folder a user may pick by
    // mistake ("/", a home folder, /proc) would otherwise take the frame that scans it for a
    // minute; a CSL library of tens of thousands of files takes a fraction of the limit.
    static constexpr std::size_t kMaxSearchEntries = 100000;

    explicit CslCatalogue(std::size_t maxSearchEntries = kMaxSearchEntries) : maxEntries(maxSearchEntries) {}

    // Reads every xsb_aircraft.txt in the folder and up to kSearchDepth levels below it.
    // Links to folders outside the given folder are not followed; the search stops after
    // maxSearchEntries entries, keeping what it found, with an error that names the folder.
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

    std::size_t maxEntries;
    std::vector<CslModel> all;
    std::unordered_map<std::string, std::size_t> byName;  // index into all
    std::set<std::filesystem::path> loadedFolders;
    std::map<std::string, std::filesystem::path> packageFolders;  // export name -> folder
};

}  // namespace XPMP2
