/*
 * Tests the typed bindings that read and write simulator datarefs, mostly against a FakeDataRef
 * that holds the value and counts the calls it receives. The typed suite runs the same four
 * situations for each value type: matching type, other type, missing and read-only. ValueTraits
 * supplies the values and moves them in and out of the fake without using the binding under test.
 * The plain tests then cover what differs by type: bool conversion, array elements and call
 * counts, and string buffers. Warnings are read from the log, which grows during a test, so
 * several tests compare counts before and after.
 */
#include "DataRefValueTraits.h"
#include "FakeDataRef.h"
#include "InProcessTest.h"
#include "dataref/DataRef.h"
#include "dataref/PublishedDataRef.h"

#include <stdexcept>

namespace {

using DataRefTestBase = LoggedInProcessTest;

template <typename T>
class DataRefTypedTest : public DataRefTestBase {};
TYPED_TEST_SUITE(DataRefTypedTest, BindingValueTypes);

TYPED_TEST(DataRefTypedTest, ReadsAndWritesTheDataRefOfItsType)
{
    using Traits = ValueTraits<TypeParam>;
    FakeDataRef fake("test/value", Traits::kOwnType, true);
    DataRef<TypeParam> binding("test/value");

    Traits::store(fake, Traits::sample());
    EXPECT_EQ(binding.get(), Traits::sample());
    EXPECT_EQ(static_cast<TypeParam>(binding), Traits::sample());

    // Puts the fake back to the type's zero value, so that the sample found afterwards can come
    // only from set(). The same is done before the assignment below.
    Traits::store(fake, TypeParam{});
    EXPECT_TRUE(binding.set(Traits::sample()));
    EXPECT_EQ(Traits::load(fake), Traits::sample());

    Traits::store(fake, TypeParam{});
    // Assignment writes through to the dataref and returns the binding itself, not a copy.
    DataRef<TypeParam>& self = (binding = Traits::sample());
    EXPECT_EQ(&self, &binding);
    EXPECT_EQ(Traits::load(fake), Traits::sample());
    // The branch is dropped at compile time for strings, so the string binding need not offer
    // these members.
    if constexpr (!StringDataRefValue<TypeParam>) {
        EXPECT_TRUE(binding.isValid());
        EXPECT_TRUE(binding.isWritable());
        EXPECT_EQ(binding.types(), Traits::kOwnType);
    }
    EXPECT_TRUE(this->Warnings().empty());
}

TYPED_TEST(DataRefTypedTest, OtherTypeWarnsOnceThenReadsTheDefaultAndRefusesWrites)
{
    using Traits = ValueTraits<TypeParam>;
    FakeDataRef fake("test/other", Traits::kOtherType, true);
    // A recognisable value in the field: the binding must neither read it through the wrong type
    // nor change it.
    Traits::store(fake, Traits::sample());

    // The two forms differ in what an unusable dataref reads as: without a default it is the
    // type's zero value, with one it is that default.
    DataRef<TypeParam> required("test/other");
    DataRef<TypeParam> optional("test/other", Traits::fallback());
    EXPECT_EQ(required.get(), TypeParam{});
    EXPECT_EQ(optional.get(), Traits::fallback());
    EXPECT_FALSE(required.set(Traits::fallback()));
    EXPECT_FALSE(optional.set(Traits::fallback()));
    // The write count matters most for bool, whose fallback equals its sample, so that a wrong
    // write would leave the stored value looking right.
    EXPECT_EQ(fake.writes, 0);
    EXPECT_EQ(Traits::load(fake), Traits::sample());
    if constexpr (!StringDataRefValue<TypeParam>) {
        // Valid means that the dataref was found, even when its type does not suit the binding.
        EXPECT_TRUE(required.isValid());
        EXPECT_EQ(required.types(), Traits::kOtherType);
    }

    const auto warnings = this->Warnings();
    const std::string text = std::string("] [WARNING] DataRef 'test/other' does not expose ") + Traits::kAccess + " access";
    ASSERT_EQ(warnings.size(), 2u);  // one per binding, none per read or write
    // Compares the end of the line, since the log puts its own prefix in front.
    for (const auto& warning : warnings)
        EXPECT_TRUE(warning.ends_with(text)) << warning;
}

TYPED_TEST(DataRefTypedTest, MissingDataRefThrowsInTheRequiredFormAndReadsTheDefaultInTheOptional)
{
    using Traits = ValueTraits<TypeParam>;
    try {
        DataRef<TypeParam> required("test/missing");
        // Reached only if the constructor did not throw; FAIL() then leaves the test.
        FAIL() << "no error for a missing dataref";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid DataRef: test/missing");
    }
    EXPECT_TRUE(this->Warnings().empty());

    DataRef<TypeParam> optional("test/missing", Traits::fallback());
    EXPECT_EQ(optional.get(), Traits::fallback());
    EXPECT_FALSE(optional.set(Traits::sample()));
    // Read again after the refused write, to show that set() did not replace the stored default.
    EXPECT_EQ(optional.get(), Traits::fallback());
    if constexpr (!StringDataRefValue<TypeParam>) {
        EXPECT_FALSE(optional.isValid());
        EXPECT_EQ(optional.types(), 0);
    }
    const auto warnings = this->Warnings();
    // One warning covers the two reads and the write together.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].ends_with("DataRef 'test/missing' not available, using default value")) << warnings[0];
}

TYPED_TEST(DataRefTypedTest, ReadOnlyDataRefRefusesWritesSilently)
{
    using Traits = ValueTraits<TypeParam>;
    FakeDataRef fake("test/readonly", Traits::kOwnType, false);
    Traits::store(fake, Traits::sample());
    DataRef<TypeParam> binding("test/readonly");
    // Unlike a wrong type, a dataref without write access is refused with no warning; reading it
    // still works.
    EXPECT_FALSE(binding.set(Traits::fallback()));
    EXPECT_EQ(binding.get(), Traits::sample());
    if constexpr (!StringDataRefValue<TypeParam>) {
        EXPECT_FALSE(binding.isWritable());
    }
    EXPECT_TRUE(this->Warnings().empty());
}

using DataRefTest = DataRefTestBase;

TEST_F(DataRefTest, BoolTakesAnyNonZeroIntAsTrueAndWritesOne)
{
    FakeDataRef fake("test/flag", xplmType_Int, true);
    DataRef<bool> flag("test/flag");
    // Simulator flags are plain ints, so 2 and -1 count as true as well. Writing goes the other
    // way and stores exactly 1 or 0.
    for (int stored : {2, -1, 1}) {
        fake.intValue = stored;
        EXPECT_TRUE(flag.get()) << stored;
    }
    fake.intValue = 0;
    EXPECT_FALSE(flag.get());
    EXPECT_TRUE(flag.set(true));
    EXPECT_EQ(fake.intValue, 1);
    EXPECT_TRUE(flag.set(false));
    EXPECT_EQ(fake.intValue, 0);
}

TEST_F(DataRefTest, ArrayOfZeroElementsIsEmptyWhateverTheDefault)
{
    FakeDataRef fake("test/empty", xplmType_FloatArray, true);
    DataRef<std::vector<float>> binding("test/empty", {1.0f, 2.0f, 3.0f});
    // The dataref exists and has the right type, so its emptiness is a real value; the default
    // stands in only for an unusable one.
    EXPECT_TRUE(binding.get().empty());
    EXPECT_EQ(binding.size(), 0u);
}

TEST_F(DataRefTest, UnusableArrayReportsItsDefaultButNoElements)
{
    FakeDataRef fake("test/ints-as-float", xplmType_Float, true);
    DataRef<std::vector<int>> binding("test/ints-as-float", {4, 5, 6});
    // Size and whole reads follow the default {4, 5, 6}, but element access does not: index 1
    // gives 0 and not 5.
    EXPECT_EQ(binding.size(), 3u);
    EXPECT_EQ(binding.get(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(binding.getAt(1), 0);
    EXPECT_FALSE(binding.setAt(1, 9));

    DataRef<std::vector<int>> missing("test/no-such-array", {4, 5, 6});
    EXPECT_EQ(missing.size(), 3u);
    EXPECT_EQ(missing.getAt(0), 0);
}

TEST_F(DataRefTest, ElementAccessIsOneCallAndNegativeIndexesMakeNone)
{
    FakeDataRef fake("test/array", xplmType_IntArray, true);
    fake.ints = {10, 20, 30};
    DataRef<std::vector<int>> binding("test/array");

    struct Case {
        int index;
        int expected;
        // Reads the fake is expected to see for this index.
        int calls;
    };
    // Index 3 is one past the end: the fake is asked once, delivers nothing, and the result is 0.
    // Index -1 is turned away before any call.
    const Case reads[] = {{0, 10, 1}, {2, 30, 1}, {3, 0, 1}, {100, 0, 1}, {-1, 0, 0}};
    for (const auto& c : reads) {
        // Counted from here, so reads made earlier do not matter.
        const int before = fake.reads;
        EXPECT_EQ(binding.getAt(c.index), c.expected) << c.index;
        EXPECT_EQ(fake.reads - before, c.calls) << c.index;
    }

    EXPECT_TRUE(binding.setAt(1, 21));
    EXPECT_EQ(fake.ints, (std::vector<int>{10, 21, 30}));
    const int writesBefore = fake.writes;
    EXPECT_FALSE(binding.setAt(-1, 5));
    EXPECT_EQ(fake.writes, writesBefore);
    EXPECT_EQ(fake.ints, (std::vector<int>{10, 21, 30}));
}

TEST_F(DataRefTest, WholeArrayIsReadAsCountThenDataAndWrittenInOneCall)
{
    FakeDataRef fake("test/floats", xplmType_FloatArray, true);
    fake.floats = {1.0f, 2.0f};
    DataRef<std::vector<float>> binding("test/floats");
    const int before = fake.reads;
    EXPECT_EQ(binding.get(), (std::vector<float>{1.0f, 2.0f}));
    // One read asks for the number of elements, the second fetches them.
    EXPECT_EQ(fake.reads - before, 2);
    EXPECT_TRUE(binding.set({5.0f, 6.0f, 7.0f}));
    EXPECT_EQ(fake.writes, 1);
    EXPECT_EQ(fake.floats, (std::vector<float>{5.0f, 6.0f, 7.0f}));
    // Three values were written over two and the fake grew, so a size of 3 shows that the binding
    // asks again instead of keeping the first count.
    EXPECT_EQ(binding.size(), 3u);
}

TEST_F(DataRefTest, StringIsCutAtItsFirstNulButSizeCountsEveryByte)
{
    FakeDataRef fake("test/text", xplmType_Data, true);
    // The explicit length keeps the embedded NUL; without it the string would end at "abc". The
    // seven bytes are 3 + 1 + 3.
    fake.bytes = std::string("abc\0def", 7);
    DataRef<std::string> binding("test/text");
    EXPECT_EQ(binding.get(), "abc");
    EXPECT_EQ(binding.size(), 7u);
}

struct ReadCase {
    const char* content;
    // Includes the terminator, whereas result counts only the characters before it.
    std::size_t bufferSize;
    const char* expected;
    std::size_t result;
    bool truncated;
    const char* warning;  // null: none
};

// A buffer of 4 holds three characters and the terminator, so "012" fits while "0123" is cut
// although its length equals the buffer size. A buffer of 1 has room for the terminator alone.
const ReadCase kReadCases[] = {
    {"0123456789", 4, "012", 3, true, "DataRef content (10 bytes) exceeds buffer size (4 bytes); truncated"},
    {"0123", 4, "012", 3, true, "DataRef content (4 bytes) exceeds buffer size (4 bytes); truncated"},
    {"012", 4, "012", 3, false, nullptr},
    {"", 4, "", 0, false, nullptr},
    {"x", 1, "", 0, true, "DataRef content (1 bytes) exceeds buffer size (1 bytes); truncated"},
};

TEST_F(DataRefTest, ReadFillsTheBufferWithATerminatorAndReportsTruncation)
{
    FakeDataRef fake("test/text", xplmType_Data, true);
    DataRef<std::string> binding("test/text");
    for (const auto& c : kReadCases) {
        fake.bytes = c.content;
        char buffer[16];
        // The filler makes a write past bufferSize visible in the check of buffer[bufferSize],
        // which needs every bufferSize in the table to stay below 16.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        // Starts as the opposite of the expected flag, so read() has to set it in both directions.
        bool truncated = !c.truncated;
        const std::size_t warningsBefore = Warnings().size();
        EXPECT_EQ(binding.read(buffer, c.bufferSize, &truncated), c.result) << c.content;
        EXPECT_STREQ(buffer, c.expected) << c.content;
        EXPECT_EQ(buffer[c.bufferSize], '#') << "wrote past the buffer for " << c.content;
        EXPECT_EQ(truncated, c.truncated) << c.content;
        const auto warnings = Warnings();
        if (c.warning) {
            ASSERT_EQ(warnings.size(), warningsBefore + 1) << c.content;
            EXPECT_TRUE(warnings.back().ends_with(c.warning)) << warnings.back();
        } else {
            EXPECT_EQ(warnings.size(), warningsBefore) << c.content;
        }
    }
}

TEST_F(DataRefTest, ReadWithoutBufferDoesNothing)
{
    FakeDataRef fake("test/text", xplmType_Data, true);
    fake.bytes = "hello";
    DataRef<std::string> binding("test/text");
    char buffer[4] = {'#', '#', '#', '#'};
    // Starts true, so that the check proves the flag is cleared even when nothing is read.
    bool truncated = true;
    const int before = fake.reads;
    EXPECT_EQ(binding.read(nullptr, 10, &truncated), 0u);
    EXPECT_FALSE(truncated);
    truncated = true;
    // A size of 0 leaves no room even for a terminator, so the buffer must stay untouched.
    EXPECT_EQ(binding.read(buffer, 0, &truncated), 0u);
    EXPECT_FALSE(truncated);
    EXPECT_EQ(buffer[0], '#');
    // Neither call may reach the dataref.
    EXPECT_EQ(fake.reads, before);
}

TEST_F(DataRefTest, ReadOfAnUnusableBindingCopiesTheDefaultWithoutWarning)
{
    DataRef<std::string> binding("test/no-such-text", "defaults");
    // Taken after construction, because binding to a missing dataref already warns.
    const std::size_t warningsBefore = Warnings().size();
    char buffer[5];
    bool truncated = false;
    // Five bytes hold four of the eight characters of "defaults" and the terminator. The cut is
    // reported through the flag but not logged.
    EXPECT_EQ(binding.read(buffer, sizeof buffer, &truncated), 4u);
    EXPECT_STREQ(buffer, "defa");
    EXPECT_TRUE(truncated);
    EXPECT_EQ(Warnings().size(), warningsBefore);
}

TEST_F(DataRefTest, WritingTheEmptyStringEmptiesAPublishedString)
{
    std::vector<std::string> seen;
    // A published dataref takes the place of the fake, so the write passes through both the
    // binding and the publisher.
    PublishedDataRef<std::string> published("test/published-text", std::string("A320"),
                                            [&seen](const std::string& value) { seen.push_back(value); });
    DataRef<std::string> binding("test/published-text");
    EXPECT_TRUE(binding.set(""));
    EXPECT_EQ(published.get(), "");
    // A write of zero bytes must count as a change and call the handler exactly once, not be
    // skipped as having nothing to do.
    EXPECT_EQ(seen, (std::vector<std::string>{""}));
    EXPECT_EQ(binding.get(), "");
}

}  // namespace
