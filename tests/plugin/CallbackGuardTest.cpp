// Nothing thrown inside a callback the plug-in hands to the simulator reaches the simulator:
// the guard logs it once per place and the callback returns its fallback.
#include "CallbackGuard.h"
#include "ConfigurationCommands.h"
#include "InProcessTest.h"
#include "PluginMenu.h"
#include "dataref/PublishedDataRef.h"
#include "log/LogText.h"

#include "XPLMDataAccess.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using selvara_test::LinesContaining;

// Tests read the simulator's log through Errors(), which keeps the lines with the error tag, so
// other log output does not disturb the counts.
class CallbackGuardTest : public LoggedInProcessTest {
protected:
    static std::vector<std::string> Errors() { return LinesContaining(xplaneLog(), "] [ERROR] "); }
};

// Being noreturn lets a lambda with a result type, such as the float getter below, consist of this
// call alone.
[[noreturn]] void Fail(const std::string& text)
{
    throw std::runtime_error(text);
}

TEST_F(CallbackGuardTest, CatchesEverythingReturnsTheFallbackAndLogsOncePerPlace)
{
    // The comma expression gives the lambda the type int, like the fallback 7. The 1 is never
    // reached.
    EXPECT_EQ(GuardCallback("place one", 7, [] { return Fail("first"), 1; }), 7);
    // The same place with another text adds no line, so the limit goes by place and not by
    // message.
    EXPECT_EQ(GuardCallback("place one", 7, [] { return Fail("second"), 1; }), 7);
    // An int is no std::exception and has no what(), so the log can say no more than "unknown
    // exception". This form takes no fallback, as the callback returns nothing.
    GuardCallback("place two", [] { throw 42; });
    EXPECT_EQ(GuardCallback("place three", 7, [] { return 3; }), 3);

    const auto errors = Errors();
    // Four guarded calls, three of which throw, from two places: two lines.
    ASSERT_EQ(errors.size(), 2u) << xplaneLog();
    EXPECT_NE(errors[0].find("exception in place one: first"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("exception in place two: unknown exception"), std::string::npos) << errors[1];
}

TEST_F(CallbackGuardTest, AHugeExceptionTextCostsOneShortLine)
{
    GuardCallback("huge text", [] { Fail(std::string(100000, 'x')); });
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // The 200 leaves room for what surrounds the shortened text, such as the log prefix and the
    // place. The full size is still reported in the line.
    EXPECT_LT(errors[0].size(), kMaxLoggedValueChars + 200);
    EXPECT_NE(errors[0].find("(100000 bytes)"), std::string::npos);
}

// Each case makes the simulator call one kind of our callbacks, whose body throws.
struct ThrowingCallback {
    const char* name;
    // The place as the guard writes it to the log; name merely labels the case in failure
    // messages.
    const char* where;
    std::function<void(xpsim::Simulator&)> run;
};

TEST_F(CallbackGuardTest, NoCallbackLetsAnExceptionIntoTheSimulator)
{
    // The generic parameter lets one lambda serve as the change handler for int, float array and
    // string values.
    const auto thrower = [](auto) { Fail("from on-change"); };
    PublishedDataRef<int> intRef("test/guard/int", 0, thrower);
    PublishedDataRef<float> floatRef("test/guard/float", PublishedDataRef<float>::Getter{[]() -> float {
                                         Fail("from getter");
                                     }});
    PublishedDataRef<std::vector<float>> arrayRef("test/guard/array", std::vector<float>(8), thrower);
    PublishedDataRef<std::string> stringRef("test/guard/string", std::string("x"), thrower);
    // The size getter succeeds and the element getter throws, so the exception arises after the
    // read has learned that there are 8 elements. The read is expected to report 0 elements.
    PublishedDataRef<std::vector<int>> elementRef(
        "test/guard/elements", PublishedDataRef<std::vector<int>>::SizeGetter{[] { return std::size_t{8}; }},
        PublishedDataRef<std::vector<int>>::ElementGetter{[](std::size_t) -> int { Fail("from element"); }});
    // The commands, the menu and the datarefs above are locals of the test, so they stay
    // registered until all cases have run.
    ConfigurationCommands commands([](ConfigurationAction) { Fail("from command"); });
    PluginMenu menu("Selvara");
    menu.addItem("Throws", [] { Fail("from menu"); });

    const ThrowingCallback cases[] = {
        {"int write", "dataref test/guard/int", [](auto&) { XPLMSetDatai(XPLMFindDataRef("test/guard/int"), 5); }},
        {"float read", "dataref test/guard/float",
         [](auto&) { EXPECT_EQ(XPLMGetDataf(XPLMFindDataRef("test/guard/float")), 0.0f); }},
        {"array write", "dataref test/guard/array",
         [](auto&) {
             // Two values at offset 0 fit in the eight elements the array was published with.
             float values[2] = {1.0f, 2.0f};
             XPLMSetDatavf(XPLMFindDataRef("test/guard/array"), values, 0, 2);
         }},
        {"element read", "dataref test/guard/elements",
         [](auto&) {
             int values[8] = {};
             EXPECT_EQ(XPLMGetDatavi(XPLMFindDataRef("test/guard/elements"), values, 0, 8), 0);
         }},
        {"string write", "dataref test/guard/string",
         [](auto&) { XPLMSetDatab(XPLMFindDataRef("test/guard/string"), const_cast<char*>("abc"), 0, 3); }},
        {"command", "configuration command",
         [](auto& simulator) { simulator.runCommand("quorl/configuration/show", xpsim::CommandCall::Once); }},
        {"menu item", "menu item",
         [](auto& simulator) { simulator.clickMenuItem({"Plugins", "Selvara", "Throws"}); }},
    };
    // Each case has its own place, so the once-per-place rule does not hide a later case behind an
    // earlier one.
    for (const ThrowingCallback& callback : cases) {
        EXPECT_NO_THROW(callback.run(sim())) << callback.name;
        // The Fail texts above all start with "from ", so the needle ties a line to the place and
        // to an exception thrown here, not to some other error.
        const std::string needle = std::string("exception in ") + callback.where + ": from ";
        EXPECT_EQ(LinesContaining(xplaneLog(), needle).size(), 1u) << callback.name << "\n" << xplaneLog();
    }
}

TEST_F(CallbackGuardTest, AWriteThatFailedDoesNotStopLaterWrites)
{
    // Captured by reference, so the test can switch the handler from throwing to working between
    // two writes to the same dataref.
    bool fail = true;
    int seen = 0;
    PublishedDataRef<int> ref("test/guard/flaky", 1, [&](int value) {
        if (fail)
            Fail("flaky");
        seen = value;
    });
    const XPLMDataRef handle = XPLMFindDataRef("test/guard/flaky");
    // This write throws inside the handler before seen is set. What the dataref holds right after
    // it is not checked.
    XPLMSetDatai(handle, 2);
    fail = false;
    XPLMSetDatai(handle, 3);
    // The second write must reach the handler and be readable, which shows that the exception left
    // no state behind that blocks the dataref.
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(XPLMGetDatai(handle), 3);
}

}  // namespace
