// HTTP dates as the loader writes them ("If-Modified-Since") and reads them
// ("Last-Modified").

#include "NetTestSupport.h"
#include "VLHttpDate.h"

#include <gtest/gtest.h>

using nettest::UtcFileTime;

namespace {

// Two times are equal only when both 32-bit halves match.
bool Same(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

// Each row gives a UTC time and the exact text expected: English day and month names, a two-digit
// day, 24-hour time and a fixed "GMT" suffix.
TEST(HttpDate, WritesEnglishNamesAndTwoDigitDays)
{
    struct Case {
        FILETIME time;
        const wchar_t* want;
    };
    const Case cases[] = {
        {UtcFileTime(1994, 11, 6, 8, 49, 37), L"Sun, 06 Nov 1994 08:49:37 GMT"},  // nginx ignores "6 Nov"
        {UtcFileTime(2024, 3, 5, 6, 7, 8), L"Tue, 05 Mar 2024 06:07:08 GMT"},
        {UtcFileTime(2026, 12, 31, 23, 59, 59), L"Thu, 31 Dec 2026 23:59:59 GMT"},
        {UtcFileTime(2000, 1, 1, 0, 0, 0), L"Sat, 01 Jan 2000 00:00:00 GMT"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(VLFormatHttpDate(c.time).GetString(), c.want);
}

TEST(HttpDate, ReadsTheThreeFormsAndRefusesTheRest)
{
    const FILETIME sunday = UtcFileTime(1994, 11, 6, 8, 49, 37);
    struct Case {
        const wchar_t* text;
        bool ok;
    };
    // The accepted rows are the three HTTP date forms plus a one-digit day. The three forms are
    // fixed-length, dashed with a two-digit year and full weekday, and asctime with a space-padded
    // day. The refused rows are empty or free text, a wrong month, no time, an out-of-range day or
    // hour, and over-long runs of digits.
    const Case cases[] = {
        {L"Sun, 06 Nov 1994 08:49:37 GMT", true},
        {L"Sunday, 06-Nov-94 08:49:37 GMT", true},
        {L"Sun Nov  6 08:49:37 1994", true},
        {L"Sun, 6 Nov 1994 08:49:37 GMT", true},
        {L"", false},
        {L"yesterday", false},
        {L"Sun, 06 Nox 1994 08:49:37 GMT", false},
        {L"Sun, 06 Nov 1994", false},
        {L"Sun, 32 Nov 1994 08:49:37 GMT", false},
        {L"Sun, 06 Nov 1994 25:49:37 GMT", false},
        {L"Sun, 06 Nov 1994 08:00000000049:37 GMT", false},  // a run of digits past two is no minute
        {L"Sun, 06 Nov 1994 08:49:99999999999999999999 GMT", false},
    };
    for (const Case& c : cases) {
        // Seeded with {1, 2} so that a failed parse which writes to its output is caught.
        FILETIME parsed{1, 2};
        EXPECT_EQ(VLParseHttpDate(c.text, parsed), c.ok) << testing::PrintToString(VLString(c.text).ToUtf8());
        if (c.ok)
            EXPECT_TRUE(Same(parsed, sunday)) << VLString(c.text).ToUtf8();
        else
            EXPECT_TRUE(parsed.dwLowDateTime == 1 && parsed.dwHighDateTime == 2) << "changed on failure";
    }
    // What the loader writes it reads back.
    FILETIME back{};
    // Formatting and then parsing must give back the same instant, to the second.
    ASSERT_TRUE(VLParseHttpDate(VLFormatHttpDate(sunday), back));
    EXPECT_TRUE(Same(back, sunday));
}
