/*
 * Checks the exact text the formatter writes for hand-built spdlog messages, with no logger or
 * sink involved. A fixed time and a time zone pinned to UTC make the output the same on every
 * machine, so whole lines can be compared. The tests build their lines through Format, except the
 * clone test, which calls two formatters itself.
 */
#include "log/XPlaneLogFormatter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// 2024-03-05 07:08:09.045 UTC.
std::chrono::system_clock::time_point FixedTime()
{
    // The 45 milliseconds show the padding: they must come out as ".045".
    return std::chrono::system_clock::time_point(std::chrono::seconds(1709622489)) + std::chrono::milliseconds(45);
}

class LogFormatterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The formatter writes local time; pin it.
        const char* tz = std::getenv("TZ");
        // Copied into a string because setenv may invalidate what getenv returned. An empty
        // optional means TZ was unset, which differs from set but empty, and TearDown restores
        // either state.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (savedTz_)
            ::setenv("TZ", savedTz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    static std::string Format(spdlog::level::level_enum level, std::string_view text, std::string_view logger = "Selvara")
    {
        const spdlog::details::log_msg msg(FixedTime(), spdlog::source_loc{}, spdlog::string_view_t(logger.data(), logger.size()),
                                           level, spdlog::string_view_t(text.data(), text.size()));
        XPlaneLog::Formatter formatter;
        spdlog::memory_buf_t out;
        // None of the expected lines holds this text, so they match only if format replaces what
        // the buffer held instead of appending to it.
        out.append(std::string_view("left over from before"));
        formatter.format(msg, out);
        return std::string(out.data(), out.size());
    }

    std::optional<std::string> savedTz_;
};

TEST_F(LogFormatterTest, WritesTimeLoggerCapitalisedLevelAndMessage)
{
    struct Case {
        spdlog::level::level_enum level;
        const char* expected;
    };
    const Case cases[] = {
        {spdlog::level::trace, "[2024-03-05 07:08:09.045] [Selvara] [TRACE] hello\n"},
        {spdlog::level::debug, "[2024-03-05 07:08:09.045] [Selvara] [DEBUG] hello\n"},
        {spdlog::level::info, "[2024-03-05 07:08:09.045] [Selvara] [INFO] hello\n"},
        {spdlog::level::warn, "[2024-03-05 07:08:09.045] [Selvara] [WARNING] hello\n"},
        {spdlog::level::err, "[2024-03-05 07:08:09.045] [Selvara] [ERROR] hello\n"},
        {spdlog::level::critical, "[2024-03-05 07:08:09.045] [Selvara] [CRITICAL] hello\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.level, "hello"), c.expected) << spdlog::level::to_string_view(c.level).data();
}

TEST_F(LogFormatterTest, RemovesCarriageReturnsAndLineFeedsAndEndsWithOneLineFeed)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Line breaks are removed without a blank in their place, and a text of nothing else leaves an
    // empty message after the prefix. The braces show that the text is not taken as a format
    // string.
    const Case cases[] = {
        {"one\ntwo", "onetwo"},
        {"one\r\ntwo\r\n", "onetwo"},
        {"\n\n\r", ""},
        {"trailing\n\n", "trailing"},
        {"{} and {0} stay", "{} and {0} stay"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(spdlog::level::info, c.text), std::string("[2024-03-05 07:08:09.045] [Selvara] [INFO] ") + c.message + "\n")
            << c.text;
}

TEST_F(LogFormatterTest, LoggerNameComesFromTheMessage)
{
    EXPECT_EQ(Format(spdlog::level::info, "x", "ImGui::XP"), "[2024-03-05 07:08:09.045] [ImGui::XP] [INFO] x\n");
}

TEST_F(LogFormatterTest, CloneFormatsTheSame)
{
    XPlaneLog::Formatter original;
    const auto copy = original.clone();
    // clone returns a pointer to spdlog's base type; the cast shows that the copy is of the
    // formatter's own type, not a default one.
    ASSERT_NE(dynamic_cast<XPlaneLog::Formatter*>(copy.get()), nullptr);
    const spdlog::details::log_msg msg(FixedTime(), spdlog::source_loc{}, "Selvara", spdlog::level::warn, "a\r\nb");
    spdlog::memory_buf_t fromOriginal, fromCopy;
    original.format(msg, fromOriginal);
    copy->format(msg, fromCopy);
    EXPECT_EQ(std::string(fromCopy.data(), fromCopy.size()), std::string(fromOriginal.data(), fromOriginal.size()));
    // Compared with the literal as well, since two outputs that are wrong in the same way would
    // pass the line above.
    EXPECT_EQ(std::string(fromCopy.data(), fromCopy.size()), "[2024-03-05 07:08:09.045] [Selvara] [WARNING] ab\n");
}

}  // namespace
