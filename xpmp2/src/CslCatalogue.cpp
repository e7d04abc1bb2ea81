/*
 * Finds CSL packages below a folder and turns their model definitions into a catalogue searched by
 * name. loadFolder works in two passes: the first parses and registers the new packages, the
 * second resolves each model's object file through packageFolders and adds the model. Problems
 * with single files or models become notes and the load goes on, while error describes the load as
 * a whole. Folders and export names stay registered between calls, which is what makes a rescan
 * cheap.
 */
#include "CslCatalogue.h"

#include <algorithm>
#include <fstream>

#include "XsbFile.h"

namespace fs = std::filesystem;

namespace XPMP2 {

namespace {

constexpr const char* kXsbFileName = "xsb_aircraft.txt";

bool IsDirectory(const fs::path& path)
{
    // The error_code overload makes an unreadable path count as no directory instead of throwing.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

fs::path Canonical(const fs::path& path)
{
    // Resolves links, so that one folder reached by two paths compares equal in loadedFolders.
    std::error_code ec;
    auto canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

bool IsInside(const fs::path& path, const fs::path& folder)
{
    // Compares text, so both paths must be canonical. Against /csl, /csl/a gives "a" and is
    // inside, /other gives "../other" and is not; /csl itself gives "." and counts as inside. The
    // result is empty when no relative path exists.
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// The search below one folder: depth first, folders in name order, so that the load order
// does not depend on the file system. A link to a folder is followed only when it stays inside
// the searched folder: one to "/" (or, in /proc, to every process's working folder) would take
// the search anywhere.
class XsbSearch {
public:
    XsbSearch(const fs::path& folder, std::size_t maxEntries) : root(Canonical(folder)), entriesLeft(maxEntries) {}

    // Each folder counts as one entry, and each entry in it as one more.
    void find(const fs::path& folder, int levelsLeft, std::vector<fs::path>& found)
    {
        if (!take())
            return;
        if (IsRegularFile(folder / kXsbFileName))
            found.push_back(folder / kXsbFileName);
        // At level 0 the folder's own file has been looked for, but its subfolders are not listed.
        if (levelsLeft == 0)
            return;
        std::vector<fs::path> children;
        std::error_code ec;
        // A listing error ends the loop without throwing; the children gathered so far are still
        // searched.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!take())
                break;
            if (follows(*it))
                children.push_back(it->path());
        }
        std::sort(children.begin(), children.end());
        for (const auto& child : children)
            find(child, levelsLeft - 1, found);
    }

    bool stoppedEarly() const { return stopped; }

private:
    bool take()
    {
        // Set when an entry beyond the limit is asked for, so a folder that uses up the limit
        // exactly is not reported as cut short. With a limit of 3, the fourth call sets it.
        if (entriesLeft == 0)
            stopped = true;
        if (stopped)
            return false;
        --entriesLeft;
        return true;
    }

    bool follows(const fs::directory_entry& entry) const
    {
        std::error_code ec;
        // is_directory looks through links, so a link to a folder gets past this test and is
        // judged by its target below.
        if (!entry.is_directory(ec) || ec)
            return false;
        if (!entry.is_symlink(ec) || ec)
            return true;
        // A link back to a parent folder inside the root is followed; the depth and entry limits
        // end such a loop, and loadedFolders catches the packages it finds again.
        const fs::path target = fs::canonical(entry.path(), ec);
        return !ec && IsInside(target, root);
    }

    fs::path root;  // canonical
    std::size_t entriesLeft;
    bool stopped = false;
};

struct FoundPackage {
    fs::path file;
    fs::path folder;
    XsbFile parsed;
};

}  // namespace

CslLoadResult CslCatalogue::loadFolder(const fs::path& folder)
{
    CslLoadResult result;
    if (!IsDirectory(folder)) {
        result.error = "CSL folder not found: " + folder.string();
        return result;
    }
    std::vector<fs::path> files;
    XsbSearch search(folder, maxEntries);
    search.find(folder, kSearchDepth, files);
    const std::string stoppedText = "search of " + folder.string() + " stopped after " + std::to_string(maxEntries) +
                                    " entries; pick the folder that holds the CSL packages";
    // A search that stopped early but found files goes on to load them; its error is set at the
    // end.
    if (files.empty()) {
        result.error = search.stoppedEarly() ? stoppedText : "No xsb_aircraft.txt found in " + folder.string();
        return result;
    }

    // Read and register every new package first, so that models may use objects of a
    // package found later in the same folder.
    std::vector<FoundPackage> fresh;
    // Counts packages loaded earlier as well, so a rescan with nothing new ends with packagesRead
    // 0 and no error.
    int readable = 0;
    for (const auto& file : files) {
        fs::path packageFolder = Canonical(file.parent_path());
        if (loadedFolders.count(packageFolder)) {
            ++readable;  // read when it was loaded; a rescan leaves it alone
            continue;
        }
        std::ifstream in(file);
        if (!in) {
            result.notes.push_back("could not read " + file.string());
            continue;
        }
        ++readable;
        FoundPackage package{file, std::move(packageFolder), ParseXsbFile(in, file.string())};
        // A reference, so that the fallback name below also reaches resolve, which puts it in
        // front of the model names.
        auto& name = package.parsed.exportName;
        if (name.empty()) {
            name = package.folder.filename().string();
            result.notes.push_back(file.string() + ": no EXPORT_NAME, using the folder name " + name);
        }
        if (const auto known = packageFolders.find(name); known != packageFolders.end()) {
            result.notes.push_back("package " + name + " in " + package.folder.string() +
                                   " skipped: already loaded from " + known->second.string());
            continue;
        }
        loadedFolders.insert(package.folder);
        packageFolders.emplace(name, package.folder);
        fresh.push_back(std::move(package));
    }
    if (readable == 0) {
        result.error = "Could not read any xsb_aircraft.txt in " + folder.string();
        return result;
    }
    result.packagesRead = static_cast<int>(fresh.size());
    for (auto& package : fresh) {
        auto& notes = result.notes;
        notes.insert(notes.end(), package.parsed.notes.begin(), package.parsed.notes.end());
        for (auto& model : resolve(package.file.string(), package.parsed, notes))
            result.modelsAdded += addModel(std::move(model), notes) ? 1 : 0;
    }
    if (search.stoppedEarly())
        result.error = stoppedText;
    return result;
}

// Turns "<export name>/<path>" into a file below that package's folder.
std::vector<CslModel> CslCatalogue::resolve(const std::string& packageFile, const XsbFile& parsed,
                                            std::vector<std::string>& notes) const
{
    std::vector<CslModel> models;
    models.reserve(parsed.models.size());
    // Many models share an object file: each is looked for once, and a missing one is
    // reported once, for the first model that names it.
    std::unordered_map<std::string, bool> present;
    for (const auto& def : parsed.models) {
        const std::string at = packageFile + ":" + std::to_string(def.line) + ": model " + def.name;
        std::string ref = def.objRef;
        // "PKG\a\b.obj" becomes "PKG/a/b.obj": package PKG, file a/b.obj below its folder.
        std::replace(ref.begin(), ref.end(), '\\', '/');
        const auto slash = ref.find('/');
        const auto package = packageFolders.find(ref.substr(0, slash));
        // The missing slash must be caught here: npos + 1 wraps to 0, and the whole reference
        // would then be taken as the path.
        if (slash == std::string::npos || package == packageFolders.end()) {
            notes.push_back(at + " skipped: object " + def.objRef + " names no known package");
            continue;
        }
        const fs::path objFile = package->second / fs::path(ref.substr(slash + 1)).lexically_normal();
        // first is true when this object file has not been met before in this package; later
        // models reuse the stored answer.
        const auto [known, first] = present.try_emplace(objFile.string(), false);
        if (first)
            known->second = IsRegularFile(objFile);
        if (!known->second) {
            if (first)
                notes.push_back(at + " skipped: object file not found: " + objFile.string());
            continue;
        }
        models.push_back(CslModel{parsed.exportName + "/" + def.name, def.icao, def.airline,
                                  def.livery, objFile, def.vertOfs});
    }
    return models;
}

bool CslCatalogue::addModel(CslModel model, std::vector<std::string>& notes)
{
    // all.size() is the index the model is about to get, so the push_back must follow directly. If
    // the name is taken, try_emplace changes nothing and the earlier model stays.
    if (!byName.try_emplace(model.name, all.size()).second) {
        notes.push_back("model " + model.name + " defined twice, the later one skipped");
        return false;
    }
    all.push_back(std::move(model));
    return true;
}

const CslModel* CslCatalogue::findByName(const std::string& name) const
{
    const auto it = byName.find(name);
    // Points into all, so it is valid until the next model is added or the catalogue is cleared.
    return it == byName.end() ? nullptr : &all[it->second];
}

void CslCatalogue::clear()
{
    // The four containers must be emptied together: a folder left in loadedFolders would be
    // skipped by the next load although its models are gone.
    all.clear();
    byName.clear();
    loadedFolders.clear();
    packageFolders.clear();
}

}  // namespace XPMP2
