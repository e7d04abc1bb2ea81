/*
 * Turns a frame into one line of JSON and appends it to a stream. TraceLine() builds the text in a
 * single string that all the helpers append to, and ObjectWriter adds the braces and commas.
 * Because an object is closed by its writer's destructor, scopes decide the nesting: an inner
 * writer must be gone before the outer one writes its next key.
 */
#include "model/TraceWriter.h"

#include "model/Json.h"

#include <ostream>
#include <stdexcept>

namespace xpsim {
namespace {

// Builds one object: key() writes the separator and the key, the caller the value.
class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    // Closes the object at the end of the scope, so the last value must be complete by then.
    ~ObjectWriter() { out_ += '}'; }
    // A copy would append a second closing brace to the same string.
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    // Returns the shared output string, to which the caller must append exactly one value before
    // the next key. After a first key("t") on an empty string it holds {"t": and the next call
    // begins with a comma.
    std::string& key(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        AppendJsonString(out_, name);
        out_ += ':';
        return out_;
    }
    void number(std::string_view name, double value) { AppendJsonNumber(key(name), value); }

private:
    std::string& out_;
    bool first_ = true;
};

// Adds the coordinates as members of the caller's object, not as a nested one.
void AppendLocal(ObjectWriter& object, const Vec3& local) {
    object.number("x", local.x);
    object.number("y", local.y);
    object.number("z", local.z);
}

void AppendOwn(std::string& out, const TraceOwn& own) {
    ObjectWriter object(out);
    object.number("lat", own.lat);
    object.number("lon", own.lon);
    object.number("elev_m", own.elevM);
    object.number("agl_m", own.aglM);
    object.number("psi", own.psi);
    object.number("hpath", own.hpath);
    object.number("gs_mps", own.gsMps);
    object.number("vs_mps", own.vsMps);
    AppendLocal(object, own.local);
}

void AppendTarget(std::string& out, const TraceTarget& target) {
    ObjectWriter object(out);
    object.number("slot", target.slot);
    object.number("modeS", target.modeS);
    object.number("ssr_mode", target.ssrMode);
    object.number("lat", target.lat);
    object.number("lon", target.lon);
    object.number("ele_m", target.eleM);
    AppendLocal(object, target.local);
    object.number("psi", target.psi);
    object.number("the", target.the);
    object.number("phi", target.phi);
}

void AppendNumbers(std::string& out, const std::vector<double>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out += ',';
        AppendJsonNumber(out, values[i]);
    }
    out += ']';
}

void AppendInstance(std::string& out, const TraceInstance& instance) {
    ObjectWriter object(out);
    AppendJsonString(object.key("object"), instance.object);
    AppendLocal(object, Vec3{instance.x, instance.y, instance.z});
    object.number("heading", instance.heading);
    object.number("pitch", instance.pitch);
    object.number("roll", instance.roll);
    AppendNumbers(object.key("values"), instance.values);
}

void AppendValue(std::string& out, const TraceValue& value) {
    if (const auto* number = std::get_if<double>(&value)) {
        AppendJsonNumber(out, *number);
    } else if (const auto* array = std::get_if<std::vector<double>>(&value)) {
        AppendNumbers(out, *array);
    } else {
        // Only the string alternative is left here. A further type added to TraceValue would
        // compile but throw std::bad_variant_access at this line.
        AppendJsonString(out, std::get<std::string>(value));
    }
}

template <typename Item, typename Append>
void AppendArray(std::string& out, const std::vector<Item>& items, Append append) {
    // append must write one complete value for each item. No items give [], so the key stays
    // present with an empty array.
    out += '[';
    bool first = true;
    for (const Item& item : items) {
        if (!first) out += ',';
        first = false;
        append(out, item);
    }
    out += ']';
}

}  // namespace

std::string TraceLine(const TraceFrame& frame) {
    std::string out;
    {
        // The inner block ends this writer before the return. Otherwise the result could be moved
        // out of the string first and lack its closing brace.
        ObjectWriter object(out);
        object.number("t", frame.t);
        AppendOwn(object.key("own"), frame.own);
        object.number("tcas_alert", frame.tcasAlert);
        AppendArray(object.key("targets"), frame.targets, AppendTarget);
        // Filtered beforehand because AppendArray puts a comma between all items it gets; skipping
        // one inside the callback would leave a stray comma.
        std::vector<TraceAdvisory> issued;
        for (const TraceAdvisory& advisory : frame.advisories) {
            if (advisory.level != AdvisoryLevel::None) issued.push_back(advisory);
        }
        AppendArray(object.key("advisories"), issued, [](std::string& o, const TraceAdvisory& advisory) {
            ObjectWriter item(o);
            item.number("modeS", advisory.modeS);
            AppendJsonString(item.key("level"), ToString(advisory.level));
        });
        AppendArray(object.key("instances"), frame.instances, AppendInstance);
        {
            // Has a block of its own so that its brace is written before the log key, which would
            // otherwise land inside datarefs.
            ObjectWriter datarefs(object.key("datarefs"));
            // Names are not checked for repeats: one listed twice gives the same key twice.
            for (const TraceDataref& dataref : frame.datarefs) AppendValue(datarefs.key(dataref.name), dataref.value);
        }
        if (!frame.log.empty()) AppendArray(object.key("log"), frame.log, AppendJsonString);
    }
    return out;
}

// Keeps only a reference, so the stream must outlive the writer; file_ stays unopened.
TraceWriter::TraceWriter(std::ostream& out) : out_(out) {}

// file_ is declared before out_ and so is constructed before out_ refers to it; swapping the
// members would break that. Binary mode keeps the line feed from becoming CR LF on Windows.
TraceWriter::TraceWriter(const std::filesystem::path& file) : file_(file, std::ios::binary | std::ios::trunc), out_(file_) {
    if (!file_) throw std::runtime_error("cannot write the trace file " + file.string());
}

void TraceWriter::write(const TraceFrame& frame) {
    // The line feed that ends the record is added here, since TraceLine() leaves it out.
    out_ << TraceLine(frame) << '\n';
    out_.flush();
}

}  // namespace xpsim
