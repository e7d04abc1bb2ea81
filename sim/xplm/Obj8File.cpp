/*
 * Parses the text of an OBJ8 model into vertex positions, indices and triangle ranges, or into an
 * error that says why it was rejected. ReadObj8File opens the file and passes the stream to
 * ParseObj8, which runs a fresh Reader over it: three header lines, then one line at a time
 * through word(), then finish() for the checks that need the whole file. The counts from
 * POINT_COUNTS bound the tables, so that line must come before the VT and IDX lines. The first
 * failure ends the parse, and a failed parse returns no partial mesh.
 */
#include "Obj8File.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace xpsim {
namespace {

constexpr int kVertexValues = 8;  // x y z, normal, s t

// A line as its words, without a CR and without a comment.
std::vector<std::string> Words(std::string line) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // Extraction splits on whitespace, and a CR counts as whitespace, so CR LF files need no extra
    // step. A blank or comment-only line gives an empty list.
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// stof alone would accept a numeric prefix: for "1.5x" it stops after 3 of 4 characters, so the
// length test rejects the word. Its exceptions for non-numbers and out-of-range values become
// false, and isfinite turns away "nan" and "inf".
bool ToFloat(const std::string& text, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

bool ToCount(const std::string& text, std::uint32_t& out) {
    // Digits only, so signs and decimals fail. The limit of nine digits keeps the value at or
    // below 999999999, which fits 32 bits and cannot make stoul throw.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
    out = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

class Reader {
public:
    Obj8Result run(std::istream& in) {
        std::string line;
        const char* header[] = {nullptr, "800", "OBJ"};
        for (int i = 0; i < 3; ++i) {
            if (!std::getline(in, line)) return fail("not an OBJ8 file: it ends in its header");
            ++lineNo;
            const auto words = Words(line);
            const std::string first = words.empty() ? "" : words.front();
            // Only the first word of a header line is compared. A blank line here is an error,
            // whereas after the header blank lines are skipped.
            const bool ok = i == 0 ? (first == "A" || first == "I") : first == header[i];
            if (!ok) return fail("not an OBJ8 file: header line " + std::to_string(lineNo) + " is not " +
                                 (i == 0 ? std::string("A or I") : std::string(header[i])));
        }
        while (std::getline(in, line)) {
            ++lineNo;
            const auto words = Words(line);
            // When word() returns false it has already put the error into result through failAt().
            if (!words.empty() && !word(words)) return result;
        }
        return finish();
    }

private:
    Obj8Result fail(const std::string& why) {
        result.mesh.reset();
        result.error = why;
        return result;
    }
    bool failAt(const std::string& why) {
        fail("line " + std::to_string(lineNo) + ": " + why);
        return false;
    }

    // Handles one non-blank line by its first word; false means the parse has failed. Words it
    // does not know are accepted, so only the lines that feed the mesh or the animation nesting
    // can stop a file.
    bool word(const std::vector<std::string>& w) {
        const std::string& key = w.front();
        if (key == "POINT_COUNTS") {
            if (haveCounts) return failAt("POINT_COUNTS given twice");
            if (w.size() != 5) return failAt("POINT_COUNTS needs four counts");
            for (std::size_t i = 0; i < 4; ++i)
                if (!ToCount(w[i + 1], counts[i])) return failAt("bad count " + w[i + 1]);
            haveCounts = true;
            mesh.vertices.reserve(counts[0]);
            mesh.indices.reserve(counts[3]);
            return true;
        }
        if (key == "VT") {
            if (!haveCounts) return failAt("VT before POINT_COUNTS");
            if (w.size() != kVertexValues + 1) return failAt("VT needs 8 numbers");
            std::array<float, kVertexValues> v{};
            for (int i = 0; i < kVertexValues; ++i)
                if (!ToFloat(w[static_cast<std::size_t>(i) + 1], v[static_cast<std::size_t>(i)]))
                    return failAt("bad number " + w[static_cast<std::size_t>(i) + 1]);
            if (mesh.vertices.size() >= counts[0]) return failAt("more VT lines than POINT_COUNTS says");
            // Only the position is kept; the normal and texture coordinates had to be valid
            // numbers but are dropped.
            mesh.vertices.push_back({v[0], v[1], v[2]});
            return true;
        }
        if (key == "VLINE" || key == "VLIGHT") return true;
        if (key == "IDX" || key == "IDX10") {
            if (!haveCounts) return failAt(key + " before POINT_COUNTS");
            const std::size_t n = key == "IDX" ? 1 : 10;
            if (w.size() != n + 1) return failAt(key + " needs " + std::to_string(n) + " indices");
            for (std::size_t i = 1; i <= n; ++i) {
                std::uint32_t index = 0;
                if (!ToCount(w[i], index)) return failAt("bad index " + w[i]);
                if (mesh.indices.size() >= counts[3]) return failAt("more indices than POINT_COUNTS says");
                // Not compared with the vertex table yet, because VT lines may still follow;
                // finish() does that once the table is complete.
                mesh.indices.push_back(index);
            }
            return true;
        }
        if (key == "TRIS") {
            std::uint32_t offset = 0, count = 0;
            if (w.size() != 3 || !ToCount(w[1], offset) || !ToCount(w[2], count))
                return failAt("TRIS needs an offset and a count");
            if (count % 3 != 0) return failAt("TRIS count " + w[2] + " is no multiple of 3");
            // Measured against the declared index count, so a TRIS line may precede its IDX lines;
            // finish() makes sure that many were read. With 9 indices, "3 6" ends at 9 and passes,
            // while "6 6" would end at 12 and fails. The sum is taken in 64 bits so that it cannot
            // wrap.
            if (static_cast<std::uint64_t>(offset) + count > counts[3])
                return failAt("TRIS " + w[1] + " " + w[2] + " reaches beyond the " + std::to_string(counts[3]) +
                              " indices");
            mesh.tris.push_back({offset, count});
            return true;
        }
        if (key == "TEXTURE") {
            if (w.size() > 1) mesh.texture = w[1];
            return true;
        }
        if (key == "ANIM_begin") {
            ++animDepth;
            return true;
        }
        if (key == "ANIM_end") {
            // The depth must not drop below zero, or a stray ANIM_end could cancel out a later
            // unclosed ANIM_begin and finish() would see a balanced file.
            if (animDepth == 0) return failAt("ANIM_end without ANIM_begin");
            --animDepth;
            return true;
        }
        if (key.rfind("ANIM_", 0) == 0) {
            if (animDepth == 0) return failAt(key + " outside ANIM_begin ... ANIM_end");
            // The dataref is the last word of the lines that name one.
            static const std::set<std::string> kNamesDataref = {"ANIM_rotate", "ANIM_trans", "ANIM_show",
                                                                "ANIM_hide", "ANIM_rotate_begin",
                                                                "ANIM_trans_begin"};
            // Other ANIM_ words only have to stand inside a block; their values are not read.
            if (kNamesDataref.count(key)) {
                if (w.size() < 2) return failAt(key + " names no dataref");
                mesh.animDatarefs.insert(w.back());
            }
            return true;
        }
        return true;  // ATTR_*, lights, lines and the rest: not drawn here
    }

    Obj8Result finish() {
        if (!haveCounts) return fail("no POINT_COUNTS");
        if (mesh.vertices.size() != counts[0])
            return fail(std::to_string(mesh.vertices.size()) + " VT lines, POINT_COUNTS says " +
                        std::to_string(counts[0]));
        if (mesh.indices.size() != counts[3])
            return fail(std::to_string(mesh.indices.size()) + " indices, POINT_COUNTS says " +
                        std::to_string(counts[3]));
        // Both table sizes match their declared counts by now, so this bound, together with the
        // TRIS check, lets triangleCorners() index without checks of its own.
        for (std::size_t i = 0; i < mesh.indices.size(); ++i)
            if (mesh.indices[i] >= mesh.vertices.size())
                return fail("index " + std::to_string(i) + " is " + std::to_string(mesh.indices[i]) + ", beyond the " +
                            std::to_string(mesh.vertices.size()) + " vertices");
        if (animDepth != 0) return fail("ANIM_begin without ANIM_end");
        // The move empties the reader's mesh, so a Reader serves for one run.
        result.mesh = std::move(mesh);
        result.error.clear();
        return result;
    }

    Obj8Result result;
    Obj8Mesh mesh;
    std::array<std::uint32_t, 4> counts{};
    bool haveCounts = false;
    int animDepth = 0;
    int lineNo = 0;
};

}  // namespace

// Follows each range through indices into vertices, so a corner shared by two triangles appears
// twice. It relies on the bounds the parser has checked; a default-constructed mesh has no ranges
// and gives an empty list.
std::vector<std::array<float, 3>> Obj8Mesh::triangleCorners() const {
    std::vector<std::array<float, 3>> corners;
    for (const auto& [offset, count] : tris)
        for (std::uint32_t i = offset; i < offset + count; ++i) corners.push_back(vertices[indices[i]]);
    return corners;
}

Obj8Result ParseObj8(std::istream& in) { return Reader().run(in); }

Obj8Result ReadObj8File(const std::filesystem::path& file) {
    std::error_code ec;
    // With an error_code the test yields false instead of throwing, and it also turns away
    // directories.
    if (!std::filesystem::is_regular_file(file, ec)) return {std::nullopt, "no such file"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "cannot be read"};
    return ParseObj8(in);
}

}  // namespace xpsim
