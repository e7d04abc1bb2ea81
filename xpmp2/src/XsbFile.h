#pragma once
// Reading one xsb_aircraft.txt: the package's export name and its OBJ8 model definitions,
// as written, before the object paths are resolved against the known packages.
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace XPMP2 {

struct XsbModelDef {
    std::string name;       // after OBJ8_AIRCRAFT
    std::string objRef;     // "<export name>/<path in that package>" of the OBJ8 SOLID line
    std::string icao;
    std::string airline;
    std::string livery;
    float vertOfs = 0.0f;   // metres
    int line = 0;           // of the OBJ8_AIRCRAFT line
};

struct XsbFile {
    std::string exportName;  // empty when the file names none
    std::vector<XsbModelDef> models;
    std::vector<std::string> notes;  // what was skipped and why, for the log
};

// Understands EXPORT_NAME, OBJ8_AIRCRAFT, OBJ8 SOLID, ICAO, AIRLINE, LIVERY and VERT_OFFSET;
// lines starting with '#' are comments and other keywords are ignored. Models of the older
// OBJECT and AIRCRAFT formats are skipped. A model without an ICAO type or without a solid
// object is dropped with a note. fileName only labels the notes.
XsbFile ParseXsbFile(std::istream& in, const std::string& fileName);

}  // namespace XPMP2
