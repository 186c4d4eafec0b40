// The base64 text form of VST program chunks, and the text sink own input
// plug-ins fill.
#include "VLBase64.h"
#include "VLDllString.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

std::string Bytes(const std::vector<uint8_t>& data)
{
    return std::string(data.begin(), data.end());
}

}  // namespace

TEST(Base64, EncodesAndDecodesBack)
{
    struct Case {
        const char* data;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"", L""},
        {"f", L"Zg=="},
        {"fo", L"Zm8="},
        {"foo", L"Zm9v"},
        {"foob", L"Zm9vYg=="},
        {"\xFB\xFF", L"+/8="},
        // 48 bytes fill one line of 64 characters; the 49th starts a new one.
        {"0123456789abcdef0123456789abcdef0123456789abcdefX",
         L"MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVm\nWA=="},
    };
    for (const Case& c : cases) {
        const std::string data = c.data;
        EXPECT_EQ(std::wstring(VLBase64Encode(reinterpret_cast<const uint8_t*>(data.data()), data.size())), c.text)
            << data;
        // Prefilled with one byte to show that a decode replaces the output rather than appending
        // to it.
        std::vector<uint8_t> decoded = {1};
        EXPECT_TRUE(VLBase64Decode(c.text, decoded)) << data;
        EXPECT_EQ(Bytes(decoded), data);
    }
}

TEST(Base64, RefusesMalformedText)
{
    // Refused inputs include lengths that are not a multiple of four, a character outside the
    // alphabet, and data after padding. Padding at the start or in the middle is refused as well.
    for (const wchar_t* text : {L"Zg=", L"Z", L"Zm9v!", L"Zg==Zg==", L"=Zg=", L"Zm=v"}) {
        std::vector<uint8_t> decoded = {1};
        EXPECT_FALSE(VLBase64Decode(text, decoded)) << text;
        // A refused decode leaves the output empty rather than holding the old byte.
        EXPECT_TRUE(decoded.empty()) << text;
    }
    std::vector<uint8_t> decoded;
    // Spaces and line breaks between characters are skipped.
    EXPECT_TRUE(VLBase64Decode(L" Zm9v\r\nYg==\n", decoded));
    EXPECT_EQ(Bytes(decoded), "foob");
}

TEST(DllString, FillsTheWrappedString)
{
    VLString target = L"old";
    // The sink writes through to target and starts out showing target's current text.
    VLDllString sink(target);
    EXPECT_STREQ(sink.Get(), L"old");
    struct Case {
        const wchar_t* text;
        int count;
        const wchar_t* want;
    };
    // A count of -1 takes the whole text, and a null text gives empty. Zero and other negative
    // counts also give empty, and a positive count takes that many characters.
    for (const Case& c : {Case{L"abcdef", 3, L"abc"}, Case{L"abcdef", -1, L"abcdef"}, Case{L"abcdef", 0, L""},
                          Case{L"abcdef", -5, L""}, Case{nullptr, -1, L""}}) {
        target = L"old";
        sink.Set(c.text, c.count);
        EXPECT_EQ(std::wstring(target), c.want) << c.count;
    }

    target = L"keep";
    // GetBuffer exposes the current text with room for ten characters. ReleaseBuffer(4) then keeps
    // the first four of what was written.
    wchar_t* buffer = sink.GetBuffer(10);
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer, L"keep");  // the text is kept
    wcscpy(buffer, L"0123456789");
    sink.ReleaseBuffer(4);
    EXPECT_EQ(std::wstring(target), L"0123");
    sink.ReleaseBuffer(2);  // no buffer out: nothing changes
    EXPECT_EQ(std::wstring(target), L"0123");
    // A negative size gives no buffer at all.
    EXPECT_EQ(sink.GetBuffer(-1), nullptr);
    sink.Empty();
    EXPECT_TRUE(target.IsEmpty());
}
