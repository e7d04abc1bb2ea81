/*
 * Builds throwaway CSL packages on disk: XsbText composes the package text, WritePackage stores it
 * beside minimal objects, and a TempFolder holds the tree until its destructor deletes it.
 */
#include "CslFixture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace xpmp2test {

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "xpmp2-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    root = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
}

std::string ObjText()
{
    // POINT_COUNTS must agree with the three VT and three IDX entries below it.
    return "I\n800\nOBJ\n\nPOINT_COUNTS 3 0 0 3\n"
           "VT 0 0 -5 0 1 0 0 0\nVT -4 0 2 0 1 0 0 0\nVT 4 0 2 0 1 0 0 0\n"
           "IDX 0\nIDX 1\nIDX 2\nTRIS 0 3\n";
}

namespace {
void WriteFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}
}  // namespace

void WritePackage(const fs::path& folder, const std::string& xsbText, const std::vector<std::string>& objFiles)
{
    WriteFile(folder / "xsb_aircraft.txt", xsbText);
    for (const auto& obj : objFiles)
        WriteFile(folder / obj, ObjText());
}

std::string XsbText(const std::string& exportName, const std::vector<std::vector<std::string>>& models)
{
    std::string text = "EXPORT_NAME " + exportName + "\n";
    for (const auto& m : models) {
        text += "OBJ8_AIRCRAFT " + m.at(0) + "\n";
        text += "OBJ8 SOLID YES " + exportName + "/" + m.at(1) + ".obj\n";
        // The row length picks the line: {"B", "B738", "RYR"} gives "AIRLINE B738 RYR", and four
        // entries give LIVERY.
        if (m.size() == 2)
            text += "ICAO " + m[1] + "\n";
        else if (m.size() == 3)
            text += "AIRLINE " + m[1] + " " + m[2] + "\n";
        else
            text += "LIVERY " + m[1] + " " + m[2] + " " + m[3] + "\n";
    }
    return text;
}

}  // namespace xpmp2test
