// Reading an OBJ8 file as X-Plane does for drawing: the header, the vertex and index tables,
// the triangle ranges and the datarefs its animations read. Textures, attributes, lights and
// lines are understood only as far as skipping them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace xpsim {

struct Obj8Mesh {
    std::vector<std::array<float, 3>> vertices;  // object coordinates: x right, y up, z aft
    std::vector<std::uint32_t> indices;
    std::vector<std::array<std::uint32_t, 2>> tris;  // TRIS offset and count into indices
    std::set<std::string> animDatarefs;
    std::string texture;  // as written, empty without one

    // The triangles' corners, three at a time, in TRIS order.
    std::vector<std::array<float, 3>> triangleCorners() const;
};

struct Obj8Result {
    std::optional<Obj8Mesh> mesh;
    std::string error;  // why there is no mesh: "line N: ..." or what is missing
};

// CR LF or LF line ends; '#' starts a comment.
Obj8Result ParseObj8(std::istream& in);
Obj8Result ReadObj8File(const std::filesystem::path& file);

}  // namespace xpsim
