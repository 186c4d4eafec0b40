// Seeded, bounded mutations of property maps in their token and XML forms.
// A damaged token ends the read with false; an XML form whose root or
// version is wrong leaves the map empty. Whatever was read must write and
// read back to the same map, so nothing half-read is kept.
#include "VLPropertyMap.h"
#include "VLTestMutation.h"

#include <gtest/gtest.h>

#include <string>

using vltest::MutationRandom;

namespace {

const struct CrashReporter {
    CrashReporter() { vltest::ReportCrashesAs("PropertyMapMutationTest"); }
} s_crashReporter;

VLPropertyMap Sample()
{
    VLPropertyMap map;
    map.Set(L"Filename", L"C:\\Music\\a & b.mp3");
    map.Set(L"Library Path", L"D:\\Library\\");
    map.Set(L"Tokens", L"(3:abc)(0:)");
    map.Set(L"Quote\"d", L"<tag> 'x' next");
    map.Set(L"Volume", L"80");
    map.Set(L"empty", L"");
    return map;
}

std::wstring Wide(const VLString& s)
{
    return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength()));
}

void CheckTokens(const std::wstring& text, uint32_t seed)
{
    VLString input(text.c_str(), static_cast<int>(text.size()));
    VLPropertyMap map;
    int pos = 0;
    map.FromTokens(input, pos);
    ASSERT_GE(pos, 0) << "seed " << seed;
    ASSERT_LE(pos, input.GetLength()) << "seed " << seed;
    // Each pair takes two tokens of at least four units ("(0:)").
    ASSERT_LE(static_cast<size_t>(map.GetCount()), text.size() / 8 + 1) << "seed " << seed;
    VLString again;
    map.ToTokens(again);
    VLPropertyMap back;
    ASSERT_TRUE(back.FromTokens(again)) << "seed " << seed;
    ASSERT_TRUE(back.Equals(map)) << "seed " << seed;
}

void CheckXml(const std::wstring& text, uint32_t seed)
{
    VLString input(text.c_str(), static_cast<int>(text.size()));
    VLPropertyMap map;
    map.Set(L"stale", L"kept?");
    if (!map.FromXML(input, L"XMLPH", 1.0)) {
        ASSERT_TRUE(map.IsEmpty()) << "seed " << seed;
        return;
    }
    ASSERT_FALSE(map.Has(L"stale")) << "seed " << seed;
    VLPropertyMap back;
    ASSERT_TRUE(back.FromXML(map.ToXML(L"XMLPH", 1.0), L"XMLPH", 1.0)) << "seed " << seed;
    ASSERT_TRUE(back.Equals(map)) << "seed " << seed;
}

}  // namespace

TEST(PropertyMapMutation, TokenForm)
{
    VLString tokens;
    Sample().ToTokens(tokens);
    const std::wstring text = Wide(tokens);
    for (size_t length = 0; length <= text.size(); ++length) {
        CheckTokens(text.substr(0, length), static_cast<uint32_t>(length));
        if (HasFatalFailure())
            return;
    }
    for (uint32_t seed = 1; seed <= 20000; ++seed) {
        MutationRandom rnd(seed);
        std::wstring mutated = text;
        vltest::MutateText(mutated, rnd, L"():0123456789-");
        CheckTokens(mutated, seed);
        if (HasFatalFailure())
            return;
    }
    // Counts and lengths at the edges of int.
    for (const wchar_t* edge : {L"(10:2147483647)(1:a)(1:b)", L"(11:-2147483648)(1:a)(1:b)", L"(1:3)(2147483647:a)",
                                L"(1:1)(-1:a)(1:b)", L"(1:1)(4294967297:a)(1:b)", L"(1:1)(1:a)(0:"}) {
        CheckTokens(edge, 0);
    }
}

TEST(PropertyMapMutation, XmlForm)
{
    const std::wstring text = Wide(Sample().ToXML(L"XMLPH", 1.0));
    for (size_t length = 0; length <= text.size(); ++length) {
        CheckXml(text.substr(0, length), static_cast<uint32_t>(length));
        if (HasFatalFailure())
            return;
    }
    for (uint32_t seed = 1; seed <= 8000; ++seed) {
        MutationRandom rnd(seed);
        std::wstring mutated = text;
        vltest::MutateText(mutated, rnd, L"<>/\"'=&;# \r\n");
        CheckXml(mutated, seed);
        if (HasFatalFailure())
            return;
    }
}
