/*
 * Turns trace text into frames in three stages. ParseTrace cuts the text into lines, a Parser
 * turns each line into a tree of Json values, and FrameOf copies the wanted members out of that
 * tree into a TracedFrame. Broken syntax throws std::runtime_error, but a lookup in the tree does
 * not fail: an absent member reads as null and so as NaN, an empty string or an empty array.
 * ReadTrace puts the loading of a file in front of this.
 */
#include "TraceReader.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace encounter_test {
namespace {

// Just enough JSON for the trace: objects, arrays, numbers, strings, null, true and false.
struct Json;
using JsonObject = std::map<std::string, Json, std::less<>>;
using JsonArray = std::vector<Json>;
struct Json {
    // nullptr_t comes first, so a default-constructed Json is null; the shared `missing` value
    // below relies on that.
    std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;

    const Json& operator[](std::string_view key) const
    {
        // Static, so the returned reference stays valid, and a chain such as json["own"]["x"] runs
        // through to NaN when "own" is absent.
        static const Json missing{};
        const auto* object = std::get_if<JsonObject>(&value);
        if (!object) return missing;
        // The map's std::less<> lets find take the string_view without building a std::string.
        const auto it = object->find(key);
        return it == object->end() ? missing : it->second;
    }
    // null (a NaN in the trace) reads as NaN.
    double number() const
    {
        if (const auto* d = std::get_if<double>(&value)) return *d;
        return std::numeric_limits<double>::quiet_NaN();
    }
    const JsonArray& array() const
    {
        // Static for the same reason as `missing`: a loop over an absent array then simply runs
        // zero times.
        static const JsonArray empty;
        const auto* a = std::get_if<JsonArray>(&value);
        return a ? *a : empty;
    }
    std::string text() const
    {
        // A value of another type and an empty string in the trace both come back as "", so a
        // caller cannot tell them apart.
        const auto* s = std::get_if<std::string>(&value);
        return s ? *s : std::string();
    }
};

// A recursive descent parser for one line. pos_ is the next unread character and each parse method
// leaves it just behind what it consumed. The text is held as a view, so it must outlive the
// parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Json document()
    {
        Json json = parseValue();
        skipSpace();
        // Without this check `{}{}` would pass as its first object; here it fails at column 3.
        if (pos_ != text_.size()) fail("trailing characters");
        return json;
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw std::runtime_error(std::string("trace: ") + what + " at column " + std::to_string(pos_ + 1));
    }
    void skipSpace()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
    }
    char peek()
    {
        skipSpace();
        // '\0' stands for the end of the text, so callers compare without a bounds check and
        // expect() fails there.
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void expect(char c)
    {
        if (peek() != c) fail("unexpected character");
        ++pos_;
    }
    bool literal(std::string_view word)
    {
        // substr clips at the end of the text, so a cut-off word compares unequal. On a mismatch
        // nothing is consumed and the next word can be tried.
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    Json parseValue()
    {
        // peek() has skipped the space, so literal() starts right at the word. Whatever matches
        // none of the cases goes to parseNumber, which rejects it if it is no number.
        switch (peek()) {
        case '{': return {parseObject()};
        case '[': return {parseArray()};
        case '"': return {parseString()};
        default: break;
        }
        if (literal("null")) return {nullptr};
        if (literal("true")) return {true};
        if (literal("false")) return {false};
        return {parseNumber()};
    }

    JsonObject parseObject()
    {
        expect('{');
        JsonObject object;
        if (peek() == '}') {
            ++pos_;
            return object;
        }
        for (;;) {
            std::string key = parseString();
            expect(':');
            // emplace keeps the first of two equal keys: {"t":1,"t":2} gives t = 1.
            object.emplace(std::move(key), parseValue());
            if (peek() == '}') {
                ++pos_;
                return object;
            }
            // After a comma another key must follow, so a trailing comma fails on the missing
            // quote.
            expect(',');
        }
    }

    JsonArray parseArray()
    {
        expect('[');
        JsonArray array;
        if (peek() == ']') {
            ++pos_;
            return array;
        }
        for (;;) {
            array.push_back(parseValue());
            if (peek() == ']') {
                ++pos_;
                return array;
            }
            expect(',');
        }
    }

    std::string parseString()
    {
        expect('"');
        std::string out;
        // Reads text_ directly rather than through peek(), which would drop the spaces that belong
        // to the string. If the text ends first, the expect() below fails.
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (c == '\\') {
                if (pos_ >= text_.size()) fail("unfinished escape");
                const char e = text_[pos_++];
                switch (e) {
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case 'r': c = '\r'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'u': {
                    if (pos_ + 4 > text_.size()) fail("short \\u escape");
                    const long code = std::strtol(std::string(text_.substr(pos_, 4)).c_str(), nullptr, 16);
                    pos_ += 4;
                    c = code < 0x80 ? static_cast<char>(code) : '?';  // the trace only escapes bytes
                    break;
                }
                default: c = e; break;
                }
            }
            out += c;
        }
        expect('"');
        return out;
    }

    double parseNumber()
    {
        skipSpace();
        const char* begin = text_.data() + pos_;
        const char* end = text_.data() + text_.size();
        double value = 0.0;
        // from_chars ignores the locale and skips no leading space, hence the skipSpace() above. A
        // number too large for a double, such as 1e999, is an error too.
        const auto [next, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || next == begin) fail("not a value");
        pos_ += static_cast<std::size_t>(next - begin);
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

TracedFrame FrameOf(const Json& json)
{
    TracedFrame frame;
    frame.t = json["t"].number();
    const Json& own = json["own"];
    frame.ownX = own["x"].number();
    frame.ownY = own["y"].number();
    frame.ownZ = own["z"].number();
    frame.ownLat = own["lat"].number();
    frame.ownLon = own["lon"].number();
    frame.ownElevM = own["elev_m"].number();
    frame.ownAglM = own["agl_m"].number();
    frame.ownGsMps = own["gs_mps"].number();
    frame.ownHpathDeg = own["hpath"].number();
    frame.ownPsiDeg = own["psi"].number();
    frame.tcasAlert = static_cast<int>(json["tcas_alert"].number());
    for (const Json& target : json["targets"].array()) {
        // The braces fill TracedTarget in declaration order, so reordering its fields would
        // silently shift the values.
        frame.targets.push_back({static_cast<int>(target["modeS"].number()),
                                 static_cast<int>(target["ssr_mode"].number()), target["x"].number(),
                                 target["y"].number(), target["z"].number(), target["ele_m"].number(),
                                 target["lat"].number(), target["lon"].number()});
        frame.targets.back().slot = static_cast<int>(target["slot"].number());
    }
    for (const Json& a : json["advisories"].array()) {
        // A later advisory for the same mode-S id replaces the earlier one.
        frame.advisories[static_cast<int>(a["modeS"].number())] = a["level"].text();
    }
    for (const Json& i : json["instances"].array()) {
        TracedInstance instance{i["object"].text(),     i["x"].number(),     i["y"].number(),    i["z"].number(),
                                i["heading"].number(), i["pitch"].number(), i["roll"].number(), {}};
        for (const Json& value : i["values"].array()) instance.values.push_back(value.number());
        frame.instances.push_back(std::move(instance));
    }
    // A scalar 5 is stored as {5.0} and [1,2] as {1.0, 2.0}. A string dataref becomes a single
    // NaN; TracedText reads its text from the raw line.
    if (const auto* datarefs = std::get_if<JsonObject>(&json["datarefs"].value)) {
        for (const auto& [name, value] : *datarefs) {
            std::vector<double> values;
            if (std::holds_alternative<JsonArray>(value.value)) {
                for (const Json& element : value.array()) values.push_back(element.number());
            } else {
                values.push_back(value.number());
            }
            frame.datarefs.emplace(name, std::move(values));
        }
    }
    return frame;
}

}  // namespace

// Returns the first match, or null when the frame has no such target. The pointer refers into
// `targets` and dies with it or when the vector reallocates.
const TracedTarget* TracedFrame::target(int modeS) const
{
    for (const TracedTarget& candidate : targets) {
        if (candidate.modeS == modeS) return &candidate;
    }
    return nullptr;
}

std::vector<TracedFrame> ParseTrace(std::string_view text)
{
    std::vector<TracedFrame> frames;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a final newline `end` is npos, and substr then takes the whole rest.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // Blank lines give no frame but have been counted, so the number in an error matches the
        // file.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        try {
            frames.push_back(FrameOf(Parser(line).document()));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    return frames;
}

std::vector<TracedFrame> ReadTrace(const std::filesystem::path& file)
{
    // Binary mode leaves line ends as they are; the parser treats a '\r' before the newline as
    // space.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return ParseTrace(text.str());
}

}  // namespace encounter_test
