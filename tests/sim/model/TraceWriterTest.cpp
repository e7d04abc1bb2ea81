/*
 * Pins the exact JSON text that traces consist of, from single strings and numbers up to whole
 * lines in a file. The quoting and number helpers are tested alone first; the line tests then
 * compare TraceLine with literal text, so key order, spacing and left-out parts count as much as
 * the values. The writer tests take TraceLine as their yardstick and add only what it cannot show:
 * line ends, order, flushing and a failed open.
 */
#include "model/Json.h"
#include "model/TraceWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace xpsim {
namespace {

using namespace std::string_literals;

struct EscapeCase {
    // Raw bytes, not necessarily valid UTF-8. The case with a NUL needs the s suffix on its
    // literal, because conversion from a plain char pointer would stop at that byte.
    std::string text;
    std::string json;
};

TEST(JsonTest, QuotesStringsAsValidJson) {
    const EscapeCase cases[] = {
        {"plain", R"("plain")"},
        {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {"nul\0byte\x01\x1f"s, R"("nul\u0000byte\u0001\u001f")"},
        {"\x7f/", "\"\x7f/\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xa9", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xa9\""},  // é € 🛩 stay
        {"lone \xe9 byte", R"("lone \u00e9 byte")"},
        {"cut \xe2\x82", R"("cut \u00e2\u0082")"},
        {"overlong \xc0\xaf", R"("overlong \u00c0\u00af")"},
        {"surrogate \xed\xa0\x80", R"("surrogate \u00ed\u00a0\u0080")"},
        {"too high \xf4\x90\x80\x80", R"("too high \u00f4\u0090\u0080\u0080")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(JsonQuote(c.text), c.json);
    }
}

TEST(JsonTest, NumbersReadBackExactly) {
    const double values[] = {0.0, 1.0, -2.5, 47.123456789012345, -122.30901234567, 1e21, 6.02214076e-23, 0.1};
    for (const double v : values) {
        std::string text;
        AppendJsonNumber(text, v);
        SCOPED_TRACE(text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v);
        // strtod would also accept hexadecimal, inf and nan, which JSON does not allow, so the
        // characters are checked separately.
        EXPECT_EQ(text.find_first_not_of("0123456789-+.e"), std::string::npos);
    }
    std::string integral;
    AppendJsonNumber(integral, 42.0);
    EXPECT_EQ(integral, "42");
    // JSON has no spelling for these three values; null keeps the line parseable.
    for (const double v : {NAN, INFINITY, -INFINITY}) {
        std::string text;
        AppendJsonNumber(text, v);
        EXPECT_EQ(text, "null");
    }
}

TraceFrame SampleFrame() {
    TraceFrame frame;
    frame.t = 12.5;
    frame.own = {47.123456789, 8.5, 3048.0, 2600.25, 90.0, 91.5, 128.6, -2.54, {10.0, 3048.0, -20.5}};
    frame.tcasAlert = 1;
    frame.targets = {{1, 0xA00001, 7, 47.13, 8.51, 3100.0, {800.0, 3100.0, -1200.0}, 271.5, 2.25, -15.5}};
    // The None entry in the middle must not reach the line: the expected text lists only 10485761
    // (0xA00001) and 10485763 (0xA00003).
    frame.advisories = {{0xA00001, AdvisoryLevel::TA}, {0xA00002, AdvisoryLevel::None}, {0xA00003, AdvisoryLevel::RA}};
    frame.instances = {{"/x/CSL/A320.obj", 800.0, 3102.3, -1200.0, 270.0, 0.0, -15.5, {0.0, 0.5, 1.0}}};
    frame.datarefs = {{"sim/time/total_running_time_sec", 12.5},
                      {"quorl/config/distance_nm", std::vector<double>{5.0, 6.5}},
                      {"quorl/status/tcas_blocked_by", "Rival \"X\""s}};
    frame.log = {"xpsim: TCAS: TA start modeS=A00001 t=12.50", "[INFO] say \"hi\""};
    return frame;
}

TEST(TraceWriterTest, WritesOneObjectPerFrame) {
    EXPECT_EQ(TraceLine(SampleFrame()),
              R"({"t":12.5,"own":{"lat":47.123456789,"lon":8.5,"elev_m":3048,"agl_m":2600.25,"psi":90,"hpath":91.5,)"
              R"("gs_mps":128.6,"vs_mps":-2.54,"x":10,"y":3048,"z":-20.5},"tcas_alert":1,)"
              R"("targets":[{"slot":1,"modeS":10485761,"ssr_mode":7,"lat":47.13,"lon":8.51,"ele_m":3100,)"
              R"("x":800,"y":3100,"z":-1200,"psi":271.5,"the":2.25,"phi":-15.5}],)"
              R"("advisories":[{"modeS":10485761,"level":"TA"},{"modeS":10485763,"level":"RA"}],)"
              R"("instances":[{"object":"/x/CSL/A320.obj","x":800,"y":3102.3,"z":-1200,"heading":270,"pitch":0,)"
              R"("roll":-15.5,"values":[0,0.5,1]}],)"
              R"("datarefs":{"sim/time/total_running_time_sec":12.5,"quorl/config/distance_nm":[5,6.5],)"
              R"("quorl/status/tcas_blocked_by":"Rival \"X\""},)"
              R"("log":["xpsim: TCAS: TA start modeS=A00001 t=12.50","[INFO] say \"hi\""]})");
}

// Empty lists still appear as [] and an empty dataref set as {}, but the log key is left out when
// there are no log lines.
TEST(TraceWriterTest, EmptyFrameHasEveryField) {
    EXPECT_EQ(TraceLine({}),
              R"({"t":0,"own":{"lat":0,"lon":0,"elev_m":0,"agl_m":0,"psi":0,"hpath":0,"gs_mps":0,"vs_mps":0,)"
              R"("x":0,"y":0,"z":0},"tcas_alert":0,"targets":[],"advisories":[],"instances":[],"datarefs":{}})");
}

TEST(TraceWriterTest, WritesLinesToStreamsAndFiles) {
    std::ostringstream out;
    TraceWriter writer(out);
    writer.write(SampleFrame());
    writer.write({});
    EXPECT_EQ(out.str(), TraceLine(SampleFrame()) + "\n" + TraceLine({}) + "\n");

    const selvara_test::TempFolder folder("trace-writer");
    const auto path = folder.path() / "trace.jsonl";
    {
        TraceWriter file(path);
        file.write({});
        std::ifstream in(path);  // flushed at once, readable while the writer lives
        std::string line;
        EXPECT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, TraceLine({}));
    }
    // The parent folder does not exist, so the constructor itself has to throw, before any frame
    // is written.
    EXPECT_THROW(TraceWriter(std::filesystem::path("/nonexistent-dir/trace.jsonl")), std::runtime_error);
}

}  // namespace
}  // namespace xpsim
