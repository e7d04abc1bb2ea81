// "Hostile Neighbour": a test plug-in that writes every shape of hostile value to every
// dataref named in <X-Plane folder>/hostile-datarefs.txt, every frame, through every one of
// X-Plane's write calls whatever the dataref's type: NaN, infinities, huge and negative
// numbers, huge and negative offsets and counts, null buffers, strings with NUL, CR and LF,
// strings just over 64 KiB and of 100 kB. Two frames in three it puts back the values it found
// after the writes (so that traffic keeps flying between them); the third leaves them for the
// owner's next frame to meet. Every frame it also runs each command named in
// <X-Plane folder>/hostile-commands.txt, if there is one. It logs the shapes it tried, the
// process's resident memory at 30 s and at the end, and the size of the file named in
// <X-Plane folder>/hostile-watched.txt (the attacked plug-in's log) at 60 s and at 170 s.
#include "XPLMDataAccess.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr const char* kName = "Hostile Neighbour";
constexpr int kFirstHostileFrame = 60;  // after the scenario's own settings
constexpr std::size_t kBufferElements = 8192;

const int kInts[] = {0, -1, 2, 12, INT_MAX, INT_MIN, 1};
const float kFloats[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         1e37f,
                         -1e37f,
                         std::numeric_limits<float>::max(),
                         4294967296.0f,
                         1e5f,
                         -5.0f,
                         0.0f,
                         std::numeric_limits<float>::denorm_min()};
struct Span {
    int offset;
    int count;
};
const Span kArraySpans[] = {{0, 8},       {7, 1},       {8, 1},        {-1, 1},   {INT_MIN, 1},
                            {INT_MAX, 1}, {1 << 30, 4}, {0, 4097},     {0, -5},   {0, 0},
                            {3, INT_MAX}, {-8, 16},     {4095, 2}};
const Span kByteSpans[] = {{0, -1}, {1 << 20, -1}, {-1, -1}, {INT_MAX, -1}, {0, -7}, {65536, -1}, {5, -1}};

std::vector<std::string> StringShapes()
{
    return {std::string(),
            std::string("A\0B", 3),
            "B738\r\n[fighter]\nicao_type=EVIL",
            std::string(65537, 'x'),
            std::string(100000, 'y'),
            std::string(1, '\0'),
            "\xff\xfe\x80 not text"};
}

struct Snapshot {
    XPLMDataRef ref = nullptr;
    int types = 0;
    int i = 0;
    float f = 0.0f;
    double d = 0.0;
    std::vector<int> ints;
    std::vector<float> floats;
    std::string bytes;
};

struct Hostile {
    std::vector<std::string> names;
    std::vector<Snapshot> found;
    std::vector<std::string> strings = StringShapes();
    std::vector<int> intBuffer = std::vector<int>(kBufferElements);
    std::vector<float> floatBuffer = std::vector<float>(kBufferElements);
    long frame = 0;
    long shapesTried = 0;
    long rssAt30s = 0;
    float nextRssLog = 30.0f;
    XPLMDataRef timeRef = nullptr;
    std::vector<XPLMCommandRef> commands;
    std::string watched;
    long watchedAt60s = -1;
    long watchedAt170s = -1;
};

Hostile TheHostile;

void Log(const std::string& text) { XPLMDebugString((std::string(kName) + ": " + text + "\n").c_str()); }

long FileBytes(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long>(size);
}

std::vector<std::string> ReadNames(const std::string& file)
{
    std::vector<std::string> names;
    std::ifstream list(file);
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

long ResidentKb()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * 4;
}

Snapshot Take(XPLMDataRef ref)
{
    Snapshot s;
    s.ref = ref;
    s.types = XPLMGetDataRefTypes(ref);
    s.i = XPLMGetDatai(ref);
    s.f = XPLMGetDataf(ref);
    s.d = XPLMGetDatad(ref);
    s.ints.resize(8);
    s.ints.resize(static_cast<std::size_t>(std::max(0, XPLMGetDatavi(ref, s.ints.data(), 0, 8))));
    s.floats.resize(8);
    s.floats.resize(static_cast<std::size_t>(std::max(0, XPLMGetDatavf(ref, s.floats.data(), 0, 8))));
    const int size = XPLMGetDatab(ref, nullptr, 0, 0);
    if (size > 0 && size <= 65536) {
        s.bytes.resize(static_cast<std::size_t>(size));
        s.bytes.resize(static_cast<std::size_t>(std::max(0, XPLMGetDatab(ref, s.bytes.data(), 0, size))));
    }
    return s;
}

void Restore(const Snapshot& s)
{
    if (!XPLMCanWriteDataRef(s.ref)) return;
    if (s.types & xplmType_Int) XPLMSetDatai(s.ref, s.i);
    if (s.types & xplmType_Float) XPLMSetDataf(s.ref, s.f);
    if (s.types & xplmType_Double) XPLMSetDatad(s.ref, s.d);
    if (s.types & xplmType_IntArray) XPLMSetDatavi(s.ref, const_cast<int*>(s.ints.data()), 0, int(s.ints.size()));
    if (s.types & xplmType_FloatArray)
        XPLMSetDatavf(s.ref, const_cast<float*>(s.floats.data()), 0, int(s.floats.size()));
    if (s.types & xplmType_Data) XPLMSetDatab(s.ref, const_cast<char*>(s.bytes.data()), 0, int(s.bytes.size()));
}

// One shape, through every write call: the dataref's own type and all the others.
void Attack(Hostile& h, XPLMDataRef ref, long shape)
{
    const int i = kInts[shape % std::size(kInts)];
    const float f = kFloats[shape % std::size(kFloats)];
    const Span span = kArraySpans[shape % std::size(kArraySpans)];
    const std::string& text = h.strings[static_cast<std::size_t>(shape) % h.strings.size()];
    const Span bytes = kByteSpans[(shape / long(h.strings.size())) % long(std::size(kByteSpans))];
    const bool nullBuffer = shape % 17 == 16;

    XPLMSetDatai(ref, i);
    XPLMSetDataf(ref, f);
    XPLMSetDatad(ref, double(f) * 1e300);
    std::fill(h.intBuffer.begin(), h.intBuffer.end(), i);
    std::fill(h.floatBuffer.begin(), h.floatBuffer.end(), f);
    // Counts beyond the buffer are handed the same buffer: the owner must never read past
    // what a sane count would cover, and ours hold 8 elements.
    const int count = std::min(span.count, int(kBufferElements));
    XPLMSetDatavi(ref, nullBuffer ? nullptr : h.intBuffer.data(), span.offset, count);
    XPLMSetDatavf(ref, nullBuffer ? nullptr : h.floatBuffer.data(), span.offset, count);
    const int length = bytes.count == -1 ? int(text.size()) : bytes.count;
    XPLMSetDatab(ref, nullBuffer ? nullptr : const_cast<char*>(text.data()), bytes.offset,
                 bytes.count == -1 ? length : std::min(length, int(text.size())));
    // And the reads, with the same spans.
    XPLMGetDatavi(ref, h.intBuffer.data(), span.offset, count);
    XPLMGetDatavf(ref, h.floatBuffer.data(), span.offset, count);
    std::vector<char> out(4096);
    XPLMGetDatab(ref, out.data(), bytes.offset, std::min(int(out.size()), std::max(0, length)));
    ++h.shapesTried;
}

float OnFrame(float, float, int, void*)
{
    Hostile& h = TheHostile;
    ++h.frame;
    if (h.frame < kFirstHostileFrame) return -1.0f;
    std::vector<XPLMDataRef> refs;
    for (const std::string& name : h.names)
        if (XPLMDataRef ref = XPLMFindDataRef(name.c_str())) refs.push_back(ref);
    if (h.frame % 3 != 0 || h.found.empty()) {
        h.found.clear();
        for (XPLMDataRef ref : refs) h.found.push_back(Take(ref));
    }
    for (XPLMDataRef ref : refs) Attack(h, ref, h.frame);
    for (XPLMCommandRef command : h.commands) XPLMCommandOnce(command);
    if (h.frame % 3 != 2)
        for (const Snapshot& s : h.found) Restore(s);
    const float now = h.timeRef ? XPLMGetDataf(h.timeRef) : 0.0f;
    if (h.rssAt30s == 0 && now >= 30.0f) h.rssAt30s = ResidentKb();
    if (h.watchedAt60s < 0 && now >= 60.0f) h.watchedAt60s = FileBytes(h.watched);
    if (h.watchedAt170s < 0 && now >= 170.0f) {
        h.watchedAt170s = FileBytes(h.watched);
        Log("watched file " + std::to_string(h.watchedAt60s) + " bytes at 60 s, " + std::to_string(h.watchedAt170s) +
            " bytes at 170 s");
    }
    if (now >= h.nextRssLog) {
        Log("resident memory " + std::to_string(ResidentKb()) + " kB at " + std::to_string(int(now)) + " s");
        h.nextRssLog += 30.0f;
    }
    return -1.0f;
}

}  // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSig, char* outDesc)
{
    std::strcpy(outName, kName);
    std::strcpy(outSig, "com.quorl.test.hostile");
    std::strcpy(outDesc, "Writes hostile values to another plug-in's datarefs (tests only).");
    char system[512] = {};
    XPLMGetSystemPath(system);
    TheHostile.names = ReadNames(std::string(system) + "hostile-datarefs.txt");
    for (const std::string& name : ReadNames(std::string(system) + "hostile-commands.txt")) {
        if (XPLMCommandRef command = XPLMFindCommand(name.c_str())) TheHostile.commands.push_back(command);
    }
    const std::vector<std::string> watched = ReadNames(std::string(system) + "hostile-watched.txt");
    if (!watched.empty()) TheHostile.watched = watched.front();
    TheHostile.timeRef = XPLMFindDataRef("sim/time/total_running_time_sec");
    XPLMRegisterFlightLoopCallback(OnFrame, -1.0f, nullptr);
    Log("attacking " + std::to_string(TheHostile.names.size()) + " datarefs and " +
        std::to_string(TheHostile.commands.size()) + " commands");
    return 1;
}

PLUGIN_API void XPluginStop()
{
    XPLMUnregisterFlightLoopCallback(OnFrame, nullptr);
    Log("tried " + std::to_string(TheHostile.shapesTried) + " shapes over " + std::to_string(TheHostile.frame) +
        " frames; resident memory " + std::to_string(TheHostile.rssAt30s) + " kB at 30 s, " +
        std::to_string(ResidentKb()) + " kB at the end");
    TheHostile = Hostile{};
}

PLUGIN_API int XPluginEnable() { return 1; }
PLUGIN_API void XPluginDisable() {}
PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
