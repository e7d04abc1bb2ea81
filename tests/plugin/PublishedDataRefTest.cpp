/*
 * Drives PublishedDataRef from both sides, the owner's own calls and the XPLM functions another
 * plug-in would use, and expects the two to agree. Its forms differ in where a value comes from:
 * stored in the object, read through a pointer to the owner's variable, or asked of a getter,
 * whole, by element or with a key. A test constructs its objects, finds a handle by name and then
 * reads or writes through that. Names recur between tests and loop passes, so an object must be
 * destroyed before the next one takes its name. Callbacks record into locals captured by
 * reference, which are therefore declared ahead of the object that calls them.
 */
#include "InProcessTest.h"
#include "dataref/PublishedDataRef.h"

#include <climits>
#include <utility>
#include <stdexcept>

namespace {

class PublishedDataRefTest : public InProcessTest {
protected:
    // The expectation does not stop the test: after a failed lookup the null handle is still
    // returned and the caller goes on with it.
    static XPLMDataRef Find(const char* name)
    {
        XPLMDataRef handle = XPLMFindDataRef(name);
        EXPECT_NE(handle, nullptr) << name;
        return handle;
    }
    // An outside read of a whole string through X-Plane.
    static std::string ReadText(XPLMDataRef handle)
    {
        // Reading with a null buffer returns the length, here used to size the string for the
        // second read. A getter behind the handle must give the same length both times, or the
        // text comes back cut short or padded with NUL bytes.
        std::string text(static_cast<std::size_t>(XPLMGetDatab(handle, nullptr, 0, 0)), '\0');
        XPLMGetDatab(handle, text.data(), 0, static_cast<int>(text.size()));
        return text;
    }
};

TEST_F(PublishedDataRefTest, ValueFormStoresOutsideWritesAndTellsEveryOne)
{
    std::vector<int> seen;
    PublishedDataRef<int> count("test/count", 3, [&seen](int value) { seen.push_back(value); });
    XPLMDataRef handle = Find("test/count");
    EXPECT_EQ(XPLMGetDataRefTypes(handle), xplmType_Int);
    EXPECT_EQ(XPLMCanWriteDataRef(handle), 1);
    EXPECT_EQ(XPLMGetDatai(handle), 3);
    EXPECT_TRUE(seen.empty()) << "the initial value reached the callback";

    // Two equal writes from outside and an equal set() by the owner must give three entries.
    // Dropping writes that change nothing would break this.
    XPLMSetDatai(handle, 5);
    XPLMSetDatai(handle, 5);
    count.set(5);
    EXPECT_EQ(count.get(), 5);
    EXPECT_EQ(seen, (std::vector<int>{5, 5, 5}));
}

TEST_F(PublishedDataRefTest, ValueFormWithoutCallbackStoresSilently)
{
    PublishedDataRef<float> rate("test/rate", 1.5f);
    XPLMDataRef handle = Find("test/rate");
    EXPECT_EQ(XPLMGetDataRefTypes(handle), xplmType_Float);
    // These values are exact in binary floating point, so plain equality is enough.
    XPLMSetDataf(handle, -2.25f);
    EXPECT_EQ(rate.get(), -2.25f);
    EXPECT_EQ(XPLMGetDataf(handle), -2.25f);
}

TEST_F(PublishedDataRefTest, GetterFormIsReadOnlyAndAsksTheGetterOnEveryRead)
{
    int calls = 0;
    // The result counts the getter's calls, so a call nobody asked for shows up. Two outside reads
    // give 10 and 20, and get() below must be the third call with 30; construction, the
    // writability query and the ignored write must not call it.
    PublishedDataRef<int> status("test/status", [&calls] { return ++calls * 10; });
    PublishedDataRef<std::string> name("test/name", [] { return std::string("Selvara"); });
    XPLMDataRef handle = Find("test/status");
    EXPECT_EQ(XPLMCanWriteDataRef(handle), 0);
    EXPECT_EQ(XPLMGetDatai(handle), 10);
    EXPECT_EQ(XPLMGetDatai(handle), 20);
    XPLMSetDatai(handle, 99);
    EXPECT_EQ(status.get(), 30);
    EXPECT_EQ(ReadText(Find("test/name")), "Selvara");
    EXPECT_EQ(name.size(), 7u);
}

TEST_F(PublishedDataRefTest, SourceFormIsReadOnlyAndReadsTheOwnersValueAsItIsNow)
{
    std::string folders = "/x-plane/Resources/plugins/Selvara/CSL";
    // The object gets the address of folders, so folders must outlive it.
    PublishedDataRef<std::string> list("test/folders", &std::as_const(folders));
    XPLMDataRef handle = Find("test/folders");
    EXPECT_EQ(XPLMGetDataRefTypes(handle), xplmType_Data);
    EXPECT_EQ(XPLMCanWriteDataRef(handle), 0);
    EXPECT_EQ(ReadText(handle), folders);
    // Appending may move the characters to a new buffer. The read still has to work, because the
    // pointer held is to the string object and not to its bytes.
    folders += "\n/x-plane/Resources/plugins/IVAO_CSL";
    EXPECT_EQ(ReadText(handle), folders);
    EXPECT_EQ(list.get(), folders);
    EXPECT_EQ(list.size(), folders.size());
    char bytes[] = "overwritten";
    // Eleven bytes is the whole word without its terminating NUL.
    XPLMSetDatab(handle, bytes, 0, 11);
    EXPECT_EQ(ReadText(handle), folders);

    const std::vector<int> counts{3, 1, 4};
    PublishedDataRef<std::vector<int>> array("test/counts", &counts);
    EXPECT_EQ(array.getAt(2), 4);
    // Index 3 is one past the last element and yields 0 instead of an error.
    EXPECT_EQ(array.getAt(3), 0);
    int out[3] = {};
    EXPECT_EQ(XPLMGetDatavi(Find("test/counts"), out, 0, 3), 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), counts);
}

// One read of an eight-element array: offset and max go into the call, result is the count it must
// return and delivered the elements it must write. With offset 6 and max 8 only two elements are
// left, so the result is 2 and 60 and 70 arrive.
struct ArrayReadCase {
    int offset;
    int max;
    int result;
    std::vector<int> delivered;
};

// The rows assume the elements 0, 10, up to 70. In each row result equals the size of delivered,
// which may not exceed 8, the size of the receiving buffer. Offsets at or past the end, negative
// offsets and a max of zero or less deliver nothing.
const ArrayReadCase kArrayReads[] = {
    {0, 8, 8, {0, 10, 20, 30, 40, 50, 60, 70}},
    {6, 8, 2, {60, 70}},
    {3, 2, 2, {30, 40}},
    {7, 1, 1, {70}},
    {8, 8, 0, {}},
    {9, 1, 0, {}},
    {-1, 4, 0, {}},
    {0, 0, 0, {}},
    {0, -3, 0, {}},
};

void ExpectArrayReads(XPLMDataRef handle)
{
    // A null buffer asks for the element count alone.
    EXPECT_EQ(XPLMGetDatavi(handle, nullptr, 0, 0), 8);
    for (const auto& c : kArrayReads) {
        int out[8];
        // The filler must differ from the published elements, so that a slot written by mistake
        // can be told from an untouched one.
        std::fill(std::begin(out), std::end(out), -99);
        EXPECT_EQ(XPLMGetDatavi(handle, out, c.offset, c.max), c.result) << c.offset << "/" << c.max;
        EXPECT_EQ(std::vector<int>(out, out + c.delivered.size()), c.delivered) << c.offset << "/" << c.max;
        // After a full read of eight there is no slot left to look at, and out[8] would lie
        // outside the buffer.
        if (c.delivered.size() < 8) {
            EXPECT_EQ(out[c.delivered.size()], -99) << "wrote past the delivered count";
        }
    }
}

TEST_F(PublishedDataRefTest, ArrayReadsDeliverTheRequestedRangeInEveryForm)
{
    PublishedDataRef<std::vector<int>> value("test/value", std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70});
    PublishedDataRef<std::vector<int>> getter("test/getter", [] { return std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70}; });
    PublishedDataRef<std::vector<int>> elements(
        "test/elements", [] { return std::size_t{8}; }, [](std::size_t i) { return static_cast<int>(i) * 10; });
    // All three forms publish the same eight elements, so one table of reads serves them.
    for (const char* name : {"test/value", "test/getter", "test/elements"}) {
        SCOPED_TRACE(name);
        XPLMDataRef handle = Find(name);
        EXPECT_EQ(XPLMGetDataRefTypes(handle), xplmType_IntArray);
        ExpectArrayReads(handle);
    }
    EXPECT_EQ(XPLMCanWriteDataRef(Find("test/value")), 1);
    EXPECT_EQ(XPLMCanWriteDataRef(Find("test/elements")), 0);
}

TEST_F(PublishedDataRefTest, ElementFormCallsTheElementGetterOncePerDeliveredElement)
{
    // Records the indexes asked for, in order, which shows both superfluous calls and a wrong
    // sequence.
    std::vector<std::size_t> asked;
    int sizeCalls = 0;
    PublishedDataRef<std::vector<float>> status(
        "test/status",
        [&sizeCalls] {
            ++sizeCalls;
            return std::size_t{8};
        },
        [&asked](std::size_t i) {
            asked.push_back(i);
            return static_cast<float>(i) + 0.5f;
        });
    XPLMDataRef handle = Find("test/status");
    float out[3];
    // Offset 5 with max 3 must ask for 5, 6 and 7 and nothing before them, and out[2] is then 7 +
    // 0.5. The size is asked once for the whole read.
    EXPECT_EQ(XPLMGetDatavf(handle, out, 5, 3), 3);
    EXPECT_EQ(asked, (std::vector<std::size_t>{5, 6, 7}));
    EXPECT_EQ(sizeCalls, 1);
    EXPECT_EQ(out[2], 7.5f);

    // Emptied so that the two reads outside the range can be seen to ask for nothing: the index
    // has to be checked before the element getter is called.
    asked.clear();
    EXPECT_EQ(status.getAt(8), 0.0f);
    EXPECT_EQ(status.getAt(-1), 0.0f);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(status.getAt(2), 2.5f);
    EXPECT_EQ(status.size(), 8u);
    EXPECT_EQ(status.get().size(), 8u);
}

struct ArrayWriteCase {
    const char* what;
    int offset;
    std::vector<int> written;
    std::vector<int> result;  // empty: the value is untouched and nobody is told
};

TEST_F(PublishedDataRefTest, ArrayWritesGrowTheValueWithinTheBound)
{
    const std::vector<int> start{1, 2, 3, 4, 5, 6, 7, 8};
    // A write past the end fills the gap with zeros: from size 8, offset 9 leaves 0 at index 8,
    // puts 100 at index 9 and makes the size 10. A straddling write at 7 replaces one element and
    // appends one, giving 9.
    const ArrayWriteCase cases[] = {
        {"inside", 2, {30, 40}, {1, 2, 30, 40, 5, 6, 7, 8}},
        {"past the end", 9, {100}, {1, 2, 3, 4, 5, 6, 7, 8, 0, 100}},
        {"straddling the end", 7, {80, 90}, {1, 2, 3, 4, 5, 6, 7, 80, 90}},
        {"no elements", 0, {}, {}},
        {"negative offset", -1, {5}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<int>> seen;
        // Constructed anew in each pass, so a case starts from the same eight elements and the
        // name is released at the end of the body.
        PublishedDataRef<std::vector<int>> value("test/array", start,
                                                 [&seen](const std::vector<int>& v) { seen.push_back(v); });
        // XPLMSetDatavi takes a pointer to non-const elements, and the case is const, hence the
        // copy.
        std::vector<int> in = c.written;
        XPLMSetDatavi(Find("test/array"), in.data(), c.offset, static_cast<int>(in.size()));
        if (c.result.empty()) {
            EXPECT_EQ(value.get(), start);
            EXPECT_TRUE(seen.empty());
        } else {
            EXPECT_EQ(value.get(), c.result);
            EXPECT_EQ(seen, (std::vector<std::vector<int>>{c.result}));
        }
    }
}

TEST_F(PublishedDataRefTest, ArrayWritesBeyondTheBoundAreRefused)
{
    int told = 0;
    PublishedDataRef<std::vector<float>> value("test/array", std::vector<float>(8, 1.0f),
                                               [&told](const std::vector<float>&) { ++told; });
    XPLMDataRef handle = Find("test/array");
    float one = 2.0f;
    // The highest index the bound allows. One element at this offset makes the array exactly as
    // large as the bound; one element further must be refused.
    const int last = static_cast<int>(kMaxPublishedArrayElements) - 1;
    XPLMSetDatavf(handle, &one, last + 1, 1);
    // Offset plus count does not fit in an int here, nor in the write of 16 below. Both must still
    // be refused, so a sum that wraps to a negative number must not pass as small.
    XPLMSetDatavf(handle, &one, INT_MAX, 1);
    std::vector<float> many(16, 3.0f);
    XPLMSetDatavf(handle, many.data(), INT_MAX - 4, 16);
    // A null source with a positive count must be refused without being read.
    XPLMSetDatavf(handle, nullptr, 0, 4);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(value.size(), 8u);

    XPLMSetDatavf(handle, &one, last, 1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(value.size(), kMaxPublishedArrayElements);
    EXPECT_EQ(value.getAt(last), 2.0f);
    // A value the owner made larger may still be written inside.
    XPLMSetDatavf(handle, &one, 0, 1);
    EXPECT_EQ(told, 2);
}

struct StringWriteCase {
    const char* what;
    int offset;
    std::string written;
    std::string result;
    bool told;
};

TEST_F(PublishedDataRefTest, StringWritesFollowTheOffsetRules)
{
    const std::string start = "ABCDE";
    // Offset 0 replaces the whole string, so "xy" leaves no "CDE" behind and zero bytes empty it.
    // Any other valid offset overlays: "z" at 3 gives "ABCzE". Offset 7 on five bytes pads two
    // NULs and ends at 9 bytes; the expected value states that length because a plain literal
    // would end at its first NUL.
    const StringWriteCase cases[] = {
        {"two bytes at offset 0", 0, "xy", "xy", true},
        {"one byte inside", 3, "z", "ABCzE", true},
        {"past the end", 7, "uv", std::string("ABCDE\0\0uv", 9), true},
        {"zero bytes at offset 0", 0, "", "", true},
        {"zero bytes inside", 3, "", start, false},
        {"negative offset", -2, "q", start, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> seen;
        PublishedDataRef<std::string> value("test/text", start, [&seen](const std::string& v) { seen.push_back(v); });
        std::string in = c.written;
        XPLMSetDatab(Find("test/text"), in.data(), c.offset, static_cast<int>(in.size()));
        EXPECT_EQ(value.get(), c.result);
        EXPECT_EQ(value.size(), c.result.size());
        EXPECT_EQ(seen.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(seen.front(), c.result);
        }
    }
}

TEST_F(PublishedDataRefTest, StringWritesBeyondTheBoundAreRefused)
{
    PublishedDataRef<std::string> value("test/text", std::string("keep"));
    XPLMDataRef handle = Find("test/text");
    // One byte more than the bound; the same buffer later supplies a write of exactly the bound,
    // which must be accepted.
    std::string big(kMaxPublishedStringBytes + 1, 'b');
    XPLMSetDatab(handle, big.data(), 0, static_cast<int>(big.size()));
    // The end of this write lies beyond INT_MAX, so it must be refused whatever int arithmetic
    // would make of the sum.
    XPLMSetDatab(handle, big.data(), INT_MAX - 1, 8);
    XPLMSetDatab(handle, nullptr, 0, 3);
    EXPECT_EQ(value.get(), "keep");

    XPLMSetDatab(handle, big.data(), 0, static_cast<int>(kMaxPublishedStringBytes));
    EXPECT_EQ(value.size(), kMaxPublishedStringBytes);
}

TEST_F(PublishedDataRefTest, StringReadsDeliverTheRequestedBytesWithoutTerminator)
{
    PublishedDataRef<std::string> value("test/text", std::string("Selvara"));
    XPLMDataRef handle = Find("test/text");
    struct Case {
        int offset;
        int max;
        std::string expected;
    };
    // A max of 100 exceeds the 16-byte buffer, but only the seven bytes that exist may be written.
    // Offset 5 leaves two of them, "ra", whatever more is asked for.
    const Case cases[] = {{0, 100, "Selvara"}, {3, 2, "va"}, {5, 10, "ra"}, {7, 1, ""}, {-1, 3, ""}, {0, -1, ""}};
    for (const auto& c : cases) {
        char out[16];
        std::fill(std::begin(out), std::end(out), '#');
        EXPECT_EQ(XPLMGetDatab(handle, out, c.offset, c.max), static_cast<int>(c.expected.size())) << c.offset;
        EXPECT_EQ(std::string(out, c.expected.size()), c.expected) << c.offset;
        // The byte after the delivered ones must keep its filler, which a terminating NUL would
        // overwrite.
        EXPECT_EQ(out[c.expected.size()], '#') << c.offset;
    }
    EXPECT_EQ(XPLMGetDatab(handle, nullptr, 0, 0), 7);
}

TEST_F(PublishedDataRefTest, KeyedFormsPassTheirKeyAndLeaveTheStoredValueAlone)
{
    std::vector<std::pair<std::uint64_t, int>> setterCalls;
    PublishedDataRef<int> keyed(
        "test/keyed", DataRefKey{7}, [](std::uint64_t key) { return static_cast<int>(key) * 100; },
        [&setterCalls](std::uint64_t key, int value) { setterCalls.emplace_back(key, value); });
    // The key doubles as the length here, so key 3 must give three ones. With no setter passed,
    // this dataref is read-only.
    PublishedDataRef<std::vector<int>> keyedArray("test/keyed-array", DataRefKey{3},
                                                  [](std::uint64_t key) { return std::vector<int>(key, 1); });
    XPLMDataRef handle = Find("test/keyed");
    EXPECT_EQ(XPLMCanWriteDataRef(handle), 1);
    EXPECT_EQ(XPLMGetDatai(handle), 700);
    XPLMSetDatai(handle, 12);
    // The setter receives the key with the value, and the object keeps no copy of the 12: the next
    // get() asks the getter again and gives 7 * 100.
    EXPECT_EQ(setterCalls, (std::vector<std::pair<std::uint64_t, int>>{{7, 12}}));
    EXPECT_EQ(keyed.get(), 700);

    EXPECT_EQ(XPLMCanWriteDataRef(Find("test/keyed-array")), 0);
    EXPECT_EQ(keyedArray.size(), 3u);
    EXPECT_EQ(keyedArray.getAt(2), 1);
    EXPECT_EQ(keyedArray.getAt(3), 0);
}

TEST_F(PublishedDataRefTest, HoldsComparesTheStringAsAReadWouldDeliverItInEveryForm)
{
    PublishedDataRef<std::string> stored("test/stored", std::string("A320"));
    std::string owners = "B738";
    PublishedDataRef<std::string> source("test/source", &std::as_const(owners));
    std::string got = "DLH";
    PublishedDataRef<std::string> getter("test/getter", [&got] { return got; });
    PublishedDataRef<std::string> keyed(
        "test/keyed", DataRefKey{42}, [](std::uint64_t key) { return std::to_string(key); },
        [](std::uint64_t, const std::string&) {});
    const struct {
        const PublishedDataRef<std::string>* ref;
        const char* name;
    } forms[] = {{&stored, "test/stored"}, {&source, "test/source"}, {&getter, "test/getter"}, {&keyed, "test/keyed"}};
    // The starting texts must not be empty, since the checks below shorten them by one character
    // and expect the empty string not to match. A prefix, a longer text and an empty one must all
    // fail, so the length counts as well as the characters.
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string now = ReadText(Find(form.name));
        EXPECT_TRUE(form.ref->holds(now));
        EXPECT_FALSE(form.ref->holds(now.substr(0, now.size() - 1)));
        EXPECT_FALSE(form.ref->holds(now + "0"));
        EXPECT_FALSE(form.ref->holds(""));
    }

    // Each source is now changed by its own route: an outside write, the owner's variable and the
    // getter's captured string. holds() must follow at once, also when the getter's text becomes
    // empty.
    char written[] = "E190";
    XPLMSetDatab(Find("test/stored"), written, 0, 4);
    owners = "A20N";
    got.clear();
    EXPECT_TRUE(stored.holds("E190"));
    EXPECT_FALSE(stored.holds("A320"));
    EXPECT_TRUE(source.holds("A20N"));
    EXPECT_TRUE(getter.holds(""));
    EXPECT_FALSE(getter.holds("DLH"));
}

TEST_F(PublishedDataRefTest, RefusedRegistrationThrowsAndRegistersNothing)
{
    PublishedDataRef<int> first("test/taken", 1);
    // A taken name is refused whatever the type of the second object, and the array types report
    // it with a different message from the others.
    const struct {
        std::function<void()> make;
        const char* error;
    } cases[] = {
        {[] { PublishedDataRef<int> second("test/taken", 2); }, "Failed to register DataRef: test/taken"},
        {[] { PublishedDataRef<std::string> second("test/taken", std::string("x")); },
         "Failed to register DataRef: test/taken"},
        {[] { PublishedDataRef<std::vector<int>> second("test/taken", std::vector<int>{}); },
         "Failed to register array DataRef: test/taken"},
        {[] { PublishedDataRef<std::vector<float>> second("test/taken", [] { return std::vector<float>{}; }); },
         "Failed to register array DataRef: test/taken"},
    };
    for (const auto& c : cases) {
        try {
            c.make();
            ADD_FAILURE() << "no error, expected " << c.error;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
    // The first object must still answer with its own value after the failed attempts, which must
    // not have unregistered or replaced it.
    EXPECT_EQ(XPLMGetDatai(Find("test/taken")), 1);
}

TEST_F(PublishedDataRefTest, DestroyedObjectNoLongerReceivesReadsOrWrites)
{
    int told = 0;
    XPLMDataRef handle = nullptr;
    {
        PublishedDataRef<int> value("test/gone", 4, [&told](int) { ++told; });
        handle = Find("test/gone");
    }
    EXPECT_EQ(XPLMFindDataRef("test/gone"), nullptr);
    // Using the old handle is the point here: the write must not reach the callback and the read
    // must give 0, not the former 4.
    XPLMSetDatai(handle, 9);
    EXPECT_EQ(XPLMGetDatai(handle), 0);
    EXPECT_EQ(told, 0);
    // The name is free again.
    PublishedDataRef<int> again("test/gone", 6);
    EXPECT_EQ(XPLMGetDatai(Find("test/gone")), 6);
}

TEST_F(PublishedDataRefTest, OwnerGetAtOfTheValueForm)
{
    PublishedDataRef<std::vector<int>> value("test/array", std::vector<int>{5, 6});
    EXPECT_EQ(value.getAt(1), 6);
    EXPECT_EQ(value.getAt(2), 0);
    // A negative index gives 0 just like one past the end, so it must not be turned into a huge
    // unsigned one and used.
    EXPECT_EQ(value.getAt(-1), 0);
}

}  // namespace
