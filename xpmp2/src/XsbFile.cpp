/*
 * Turns the lines of a CSL package file into model definitions and a list of notes. readLine()
 * acts on the first word: a line that opens a model first closes the one before, and the lines
 * after it fill current. closeModel() alone decides whether a model is kept, and finish() must be
 * called to close the last one. Problems become notes with file and line, and reading goes on; an
 * unknown first word is passed over without a note.
 */
#include "XsbFile.h"

#include <charconv>
#include <optional>

#include "TextLines.h"

namespace XPMP2 {

namespace {

bool ParseFloat(const std::string& text, float& value)
{
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    // The whole word must be the number: "1.5" passes, while "1.5m" leaves a character over and
    // fails.
    return parsed.ec == std::errc{} && parsed.ptr == end;
}

class XsbReader {
public:
    explicit XsbReader(std::string fileName) : file(std::move(fileName)) {}

    void readLine(std::string_view raw)
    {
        // Counted before blank and comment lines are dropped, so that notes give the line's true
        // place in the file.
        ++lineNo;
        const auto text = StripLine(raw);
        if (text.empty())
            return;
        const auto words = SplitWords(text);
        // Exists, because the stripped text is not empty and starts with a non-blank.
        const std::string& key = words[0];
        if (key == "EXPORT_NAME")
            exportName(words);
        else if (key == "OBJ8_AIRCRAFT")
            startModel(text.substr(key.size()));
        else if (key == "OBJECT" || key == "AIRCRAFT")
            oldFormatModel(key);
        else if (key == "OBJ8")
            objectLine(words);
        else if (key == "ICAO")
            typeLine(words, 2);
        else if (key == "AIRLINE")
            typeLine(words, 3);
        else if (key == "LIVERY")
            typeLine(words, 4);
        else if (key == "VERT_OFFSET")
            vertOffset(words);
    }

    XsbFile finish()
    {
        closeModel();
        return std::move(result);
    }

private:
    std::string where() const { return file + ":" + std::to_string(lineNo) + ": "; }
    void note(const std::string& text) { result.notes.push_back(where() + text); }

    void exportName(const std::vector<std::string>& words)
    {
        if (words.size() < 2)
            note("EXPORT_NAME without a name");
        else if (!result.exportName.empty())
            note("second EXPORT_NAME ignored");
        else
            result.exportName = words[1];
    }

    void startModel(std::string_view rest)
    {
        // Has to come before skipping is set, since closeModel() resets it.
        closeModel();
        // Takes the rest of the line rather than one word, so a name may contain spaces.
        const auto name = StripLine(rest);
        if (name.empty()) {
            note("OBJ8_AIRCRAFT without a name, model skipped");
            skipping = true;
            return;
        }
        current = XsbModelDef{};
        current->name = std::string(name);
        current->line = lineNo;
    }

    void oldFormatModel(const std::string& key)
    {
        closeModel();
        note(key + " model (older CSL format) not supported, skipped");
        skipping = true;
    }

    // OBJ8 <SOLID|GLASS|LIGHTS> <YES|NO> <package/path.obj> [textures...]
    void objectLine(const std::vector<std::string>& words)
    {
        if (!inModel("OBJ8"))
            return;
        if (words.size() < 4) {
            note("OBJ8 line without an object path");
            return;
        }
        // GLASS and LIGHTS lines leave the model unchanged. Of several SOLID lines the last one
        // counts.
        if (words[1] == "SOLID")
            current->objRef = words[3];
    }

    // ICAO <type> | AIRLINE <type> <airline> | LIVERY <type> <airline> <livery>
    void typeLine(const std::vector<std::string>& words, std::size_t wanted)
    {
        if (!inModel(words[0]))
            return;
        // The count includes the keyword, so AIRLINE needs three words; surplus words are ignored.
        if (words.size() < wanted) {
            note(words[0] + " line is missing values");
            return;
        }
        // Each of these lines sets all three values, so the last one wins: an ICAO line after a
        // LIVERY line empties airline and livery again.
        current->icao = words[1];
        current->airline = wanted > 2 ? words[2] : "";
        current->livery = wanted > 3 ? words[3] : "";
    }

    void vertOffset(const std::vector<std::string>& words)
    {
        if (!inModel("VERT_OFFSET"))
            return;
        float value = 0.0f;
        // A bad number leaves the model's offset as it was.
        if (words.size() < 2 || !ParseFloat(words[1], value)) {
            note("VERT_OFFSET needs a number in metres");
            return;
        }
        current->vertOfs = value;
    }

    bool inModel(const std::string& key)
    {
        if (current)
            return true;
        // Tells the lines of a dropped model, already noted once, from lines that come before any
        // model.
        if (!skipping)
            note(key + " outside a model definition ignored");
        return false;
    }

    void closeModel()
    {
        skipping = false;
        if (!current)
            return;
        XsbModelDef model = std::move(*current);
        current.reset();
        // Uses the line that opened the model, as lineNo has moved on by now. Built before the
        // model is moved into the result, which may take its name along.
        const std::string at = file + ":" + std::to_string(model.line) + ": model " + model.name;
        if (model.objRef.empty())
            result.notes.push_back(at + " has no OBJ8 SOLID object, skipped");
        else if (model.icao.empty())
            result.notes.push_back(at + " has no ICAO type, skipped");
        else
            result.models.push_back(std::move(model));
    }

    std::string file;
    int lineNo = 0;
    XsbFile result;
    std::optional<XsbModelDef> current;
    bool skipping = false;  // inside a model that is being dropped: no further notes for it
};

}  // namespace

XsbFile ParseXsbFile(std::istream& in, const std::string& fileName)
{
    XsbReader reader(fileName);
    for (std::string line; std::getline(in, line);)
        reader.readLine(line);
    return reader.finish();
}

}  // namespace XPMP2
