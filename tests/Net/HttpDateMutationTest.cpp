// Seeded, bounded mutations of the "Last-Modified" response header in the
// three forms HTTP allows. A date that does not read leaves the time as it
// was; one that reads is a real time, in whole seconds, that writes and
// reads back the same.
#include "VLHttpDate.h"
#include "VLTestMutation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using vltest::MutationRandom;

namespace {

const struct CrashReporter {
    CrashReporter() { vltest::ReportCrashesAs("HttpDateMutationTest"); }
} s_crashReporter;

void Check(const std::wstring& text, uint32_t seed)
{
    const FILETIME untouched{0x12345678u, 0x01D00000u};
    FILETIME utc = untouched;
    if (!VLParseHttpDate(VLString(text.c_str(), static_cast<int>(text.size())), utc)) {
        ASSERT_EQ(utc.dwLowDateTime, untouched.dwLowDateTime) << "seed " << seed;
        ASSERT_EQ(utc.dwHighDateTime, untouched.dwHighDateTime) << "seed " << seed;
        return;
    }
    // Dates name whole seconds; the untouched value is none.
    const ULONGLONG ticks = (static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    ASSERT_EQ(ticks % 10000000u, 0u) << "seed " << seed;
    SYSTEMTIME time{};
    ASSERT_TRUE(FileTimeToSystemTime(&utc, &time)) << "seed " << seed;
    FILETIME again = untouched;
    ASSERT_TRUE(VLParseHttpDate(VLFormatHttpDate(utc), again)) << "seed " << seed;
    ASSERT_EQ(again.dwLowDateTime, utc.dwLowDateTime) << "seed " << seed;
    ASSERT_EQ(again.dwHighDateTime, utc.dwHighDateTime) << "seed " << seed;
}

}  // namespace

TEST(HttpDateMutation, ThreeForms)
{
    for (const wchar_t* sample : {L"Sun, 06 Nov 1994 08:49:37 GMT", L"Sunday, 06-Nov-94 08:49:37 GMT",
                                  L"Sun Nov  6 08:49:37 1994", L"Thu, 29 Feb 2024 23:59:59 GMT"}) {
        const std::wstring text = sample;
        for (size_t length = 0; length <= text.size(); ++length) {
            Check(text.substr(0, length), static_cast<uint32_t>(length));
            if (HasFatalFailure())
                return;
        }
        for (uint32_t seed = 1; seed <= 4000; ++seed) {
            MutationRandom rnd(seed);
            std::wstring mutated = text;
            vltest::MutateText(mutated, rnd, L"0123456789 ,:-GMTNov");
            Check(mutated, seed);
            if (HasFatalFailure())
                return;
        }
    }
}
