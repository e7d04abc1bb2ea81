/*
 * Checks ReadOnlyDataRef against a FakeDataRef, which supplies the values and counts the reads
 * that arrive. The typed tests run the same steps for each type in BindingValueTypes, with
 * ValueTraits supplying the sample, the fallback and the way to store a value. The later tests
 * cover what belongs to one kind of type: element reads, string truncation and reads of a type the
 * dataref doesn't offer.
 */
#include "DataRefValueTraits.h"
#include "FakeDataRef.h"
#include "InProcessTest.h"
#include "dataref/ReadOnlyDataRef.h"

#include <stdexcept>

namespace {

using ReadOnlyDataRefTestBase = LoggedInProcessTest;

template <typename T>
class ReadOnlyDataRefTypedTest : public ReadOnlyDataRefTestBase {};
TYPED_TEST_SUITE(ReadOnlyDataRefTypedTest, BindingValueTypes);

TYPED_TEST(ReadOnlyDataRefTypedTest, ReadsTheCurrentValueOnEveryCall)
{
    using Traits = ValueTraits<TypeParam>;
    FakeDataRef fake("test/value", Traits::kOwnType, false);
    const ReadOnlyDataRef<TypeParam> binding("test/value");
    EXPECT_EQ(binding.get(), TypeParam{});
    Traits::store(fake, Traits::sample());
    // Earlier reads are already in the counter, so only the difference belongs to the call below.
    const int before = fake.reads;
    EXPECT_EQ(binding.get(), Traits::sample());
    // A scalar is one X-Plane call; an array or string asks for its size first.
    EXPECT_EQ(fake.reads - before, ScalarDataRefValue<TypeParam> ? 1 : 2);
    // The branch is dropped at compile time for strings, so the test doesn't require isValid() of
    // the string binding.
    if constexpr (!StringDataRefValue<TypeParam>) {
        EXPECT_TRUE(binding.isValid());
    }
}

TYPED_TEST(ReadOnlyDataRefTypedTest, MissingDataRefThrowsInTheRequiredFormAndReadsTheDefaultInTheOptional)
{
    using Traits = ValueTraits<TypeParam>;
    try {
        ReadOnlyDataRef<TypeParam> required("test/missing");
        FAIL() << "no error for a missing dataref";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid DataRef: test/missing");
    }
    // The required form reports the problem by its exception alone; the single warning counted
    // below belongs to the optional form.
    EXPECT_TRUE(this->Warnings().empty());

    const ReadOnlyDataRef<TypeParam> optional("test/missing", Traits::fallback());
    // Several reads, yet one warning is expected in the end: a binding polled all the time must
    // not fill the log.
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(optional.get(), Traits::fallback());
    if constexpr (!StringDataRefValue<TypeParam>) {
        EXPECT_FALSE(optional.isValid());
    }
    const auto warnings = this->Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].ends_with("DataRef 'test/missing' not available, using default value")) << warnings[0];
}

using ReadOnlyDataRefTest = ReadOnlyDataRefTestBase;

TEST_F(ReadOnlyDataRefTest, MakesTheReadOfItsOwnTypeWithoutCheckingTheDataRefsTypes)
{
    // Offers double and int only: the float read goes to X-Plane all the same, which answers 0.
    FakeDataRef fake("test/double", xplmType_Double | xplmType_Int, false);
    fake.doubleValue = 12.5;
    fake.intValue = 3;
    const ReadOnlyDataRef<float> asFloat("test/double");
    const ReadOnlyDataRef<int> asInt("test/double");
    EXPECT_EQ(asFloat.get(), 0.0f);
    EXPECT_EQ(asInt.get(), 3);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ReadOnlyDataRefTest, ArrayWithoutHandleReportsItsDefaultButNoElements)
{
    const ReadOnlyDataRef<std::vector<float>> binding("test/no-such-array", {1.5f, 2.5f});
    EXPECT_EQ(binding.size(), 2u);
    EXPECT_EQ(binding.get(), (std::vector<float>{1.5f, 2.5f}));
    // The default stands in for the whole array only. size() and get() use it, but an element read
    // gives 0 and not the default's 1.5.
    EXPECT_EQ(binding.getAt(0), 0.0f);
}

TEST_F(ReadOnlyDataRefTest, ElementReadsAreOneCallAndNegativeIndexesMakeNone)
{
    FakeDataRef fake("test/array", xplmType_FloatArray, false);
    fake.floats = {1.0f, 2.0f};
    const ReadOnlyDataRef<std::vector<float>> binding("test/array");
    EXPECT_EQ(binding.size(), 2u);
    int before = fake.reads;
    EXPECT_EQ(binding.getAt(1), 2.0f);
    EXPECT_EQ(binding.getAt(2), 0.0f);
    // Index 2 is past the end but still costs a call, because the binding doesn't check the size
    // first. Only a negative index is turned away without asking.
    EXPECT_EQ(fake.reads - before, 2);
    before = fake.reads;
    EXPECT_EQ(binding.getAt(-1), 0.0f);
    EXPECT_EQ(fake.reads, before);
}

TEST_F(ReadOnlyDataRefTest, StringReadsStopAtTheFirstNulAndReadTruncatesWithAWarning)
{
    FakeDataRef fake("test/text", xplmType_Data, false);
    // The explicit length keeps the NUL and the "w" behind it. get() then stops after three
    // characters, while size() counts all five bytes.
    fake.bytes = std::string("xyz\0w", 5);
    const ReadOnlyDataRef<std::string> binding("test/text");
    EXPECT_EQ(binding.get(), "xyz");
    EXPECT_EQ(binding.size(), 5u);

    fake.bytes = "0123456789";
    char buffer[4];
    bool truncated = false;
    // Four bytes hold three characters and the terminating NUL, so the result is 3 and the other
    // seven of the ten bytes are cut off.
    EXPECT_EQ(binding.read(buffer, sizeof buffer, &truncated), 3u);
    EXPECT_STREQ(buffer, "012");
    EXPECT_TRUE(truncated);
    const auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].ends_with("DataRef content (10 bytes) exceeds buffer size (4 bytes); truncated"));
}

}  // namespace
