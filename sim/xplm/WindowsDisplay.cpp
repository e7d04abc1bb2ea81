/*
 * Builds the monitor layout and converts between OS pixels and global units. Parse turns a text
 * into sizes and a scale and hands them to the constructor, which places the monitors from left to
 * right in OS pixels and derives each global box by dividing by the scale. The layout is fixed
 * after construction, and lookups and conversions only read it. Bad input throws
 * std::invalid_argument, so a finished Display has at least one monitor.
 */
#include "WindowsDisplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace xpsim {

namespace {

int ParsePositive(std::string_view text, std::string_view spec) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check rejects "10a"; it
    // skips no leading blanks, and a number too large for int comes back as an error in ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1) {
        throw std::invalid_argument("monitors '" + std::string(spec) + "': '" + std::string(text) +
                                    "' is not a positive whole number");
    }
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto at = text.find(separator, start);
        // Empty parts are kept: "a,,b" gives three and an empty text gives one, so a stray
        // separator reaches the caller's checks.
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

Display::Display() : Display({{1920, 1080}}, 1.0) {}

Display::Display(const std::vector<MonitorSize>& sizes, double scale) : scale_(scale) {
    if (sizes.empty()) throw std::invalid_argument("a display needs at least one monitor");
    // Written as a negated comparison so that NaN fails too; infinity needs the second test.
    if (!(scale > 0.0) || !std::isfinite(scale)) throw std::invalid_argument("the display scale must be above 0");
    int top = 0;
    for (const auto& size : sizes) {
        if (size.width < 1 || size.height < 1) throw std::invalid_argument("a monitor needs a size of at least 1x1");
        // The tallest monitor sets the common top edge, so its own bottom lies at 0.
        top = std::max(top, size.height);
    }
    int left = 0;
    for (const auto& size : sizes) {
        Monitor m;
        m.index = static_cast<int>(monitors_.size());
        // For 1920x1080 beside 1280x720, top is 1080 and the second box runs from 1920 to 3200
        // across and from 1080 down to 360.
        m.os = {left, top, left + size.width, top - size.height};
        // Edges are converted, not sizes, so neighbours still share an edge after rounding. At
        // scale 1.5 the edge at 1920 becomes 1280 for both monitors.
        m.global = toGlobal(m.os);
        monitors_.push_back(m);
        left += size.width;
    }
    desktopOS_ = {0, top, left, 0};
    for (const auto& m : monitors_) desktopOS_.bottom = std::min(desktopOS_.bottom, m.os.bottom);
    desktopGlobal_ = toGlobal(desktopOS_);
}

// Rounding means a round trip may not return the same number: at scale 1.5, OS pixel 1 becomes
// global 1, which becomes OS pixel 2.
int Display::toOS(int global) const { return static_cast<int>(std::lround(global * scale_)); }
int Display::toGlobal(int os) const { return static_cast<int>(std::lround(os / scale_)); }

Box Display::toOS(const Box& g) const { return {toOS(g.left), toOS(g.top), toOS(g.right), toOS(g.bottom)}; }
Box Display::toGlobal(const Box& o) const {
    return {toGlobal(o.left), toGlobal(o.top), toGlobal(o.right), toGlobal(o.bottom)};
}

const Monitor& Display::monitor(int index) const {
    for (const auto& m : monitors_) {
        if (m.index == index) return m;
    }
    // The constructor refuses an empty list, so there is a first monitor to return.
    return monitors_.front();
}

const Monitor* Display::monitorAt(int x, int y) const {
    for (const auto& m : monitors_) {
        if (m.global.contains(x, y)) return &m;
    }
    // Reached inside the desktop's bounds too, in the space below a shorter monitor.
    return nullptr;
}

Display Display::Parse(std::string_view spec) {
    std::string_view list = spec;
    double scale = 1.0;
    if (const auto at = spec.find('@'); at != std::string_view::npos) {
        list = spec.substr(0, at);
        const std::string_view text = spec.substr(at + 1);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
        // The whole text after '@' must be used up, so a second '@' is an error. Infinity gets
        // past this test but is refused by the constructor.
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(scale > 0.0)) {
            throw std::invalid_argument("monitors '" + std::string(spec) + "': the scale after '@' must be a number above 0");
        }
    }
    std::vector<MonitorSize> sizes;
    for (const std::string_view item : Split(list, ',')) {
        const auto fields = Split(item, 'x');
        if (fields.size() != 2 && fields.size() != 3) {
            throw std::invalid_argument("monitors '" + std::string(spec) + "': expected WxH or NxWxH, not '" +
                                        std::string(item) + "'");
        }
        // "2x1920x1080" has three fields and gives a count of 2; the size is read from the last
        // two fields in either form.
        const int count = fields.size() == 3 ? ParsePositive(fields[0], spec) : 1;
        const MonitorSize size{ParsePositive(fields[fields.size() - 2], spec), ParsePositive(fields.back(), spec)};
        // Checked before the insert, so a huge count cannot allocate a huge list; the check after
        // the loop limits the sum over all items.
        if (count > 16) throw std::invalid_argument("monitors '" + std::string(spec) + "': at most 16 monitors");
        sizes.insert(sizes.end(), static_cast<std::size_t>(count), size);
    }
    if (sizes.size() > 16) throw std::invalid_argument("monitors '" + std::string(spec) + "': at most 16 monitors");
    return Display(sizes, scale);
}

std::string Display::describe() const {
    std::ostringstream out;
    for (const auto& m : monitors_) {
        out << (m.index ? ", " : "") << "monitor " << m.index << ": " << m.os.width() << "x" << m.os.height()
            << " px at " << m.os.left << "," << m.os.bottom << " = " << m.global.width() << "x" << m.global.height()
            << " boxels at " << m.global.left << "," << m.global.bottom;
    }
    out << " (scale " << scale_ << ")";
    return out.str();
}

}  // namespace xpsim
