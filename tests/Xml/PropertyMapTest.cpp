// Property maps: typed accessors, the three persistent forms, and the file
// name with properties.

#include "VLFileName.h"
#include "VLPropertyMap.h"
#include "VLXmlDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Str(const VLString& s)
{
    // Copies exactly GetLength units, so comparisons see the string's full extent.
    return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength()));
}

TEST(PropertyMap, KeysIgnoreCaseValuesDoNot)
{
    VLPropertyMap map;
    map.Set(L"Version", L"Beta");
    EXPECT_EQ(Str(map.Get(L"VERSION")), L"Beta");
    EXPECT_TRUE(map.Has(L"version"));
    // Setting under a differently cased key replaces the value in place, so the count stays 1
    // while the value's case changes.
    map.Set(L"VERSION", L"beta");
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(Str(map.Get(L"Version")), L"beta");
    // A missing key yields the given default, or an empty string when no default is passed.
    EXPECT_EQ(Str(map.Get(L"Missing", L"dflt")), L"dflt");
    EXPECT_EQ(Str(map.Get(L"Missing")), L"");
}

TEST(PropertyMap, EmptyValuesAndTheInnerMap)
{
    VLPropertyMap map;
    EXPECT_FALSE(map.OwnsMemory());
    // The third argument decides whether an empty value is stored (false) or deletes the key
    // (true).
    map.Set(L"k", L"", false);
    EXPECT_TRUE(map.Has(L"k"));
    map.Set(L"k", L"", true);
    EXPECT_FALSE(map.Has(L"k"));
    EXPECT_FALSE(map.OwnsMemory());  // the last removal frees the inner map

    map.Set(L"a", L"1");
    // Remove also matches keys without regard to case.
    map.Remove(L"A");
    EXPECT_FALSE(map.OwnsMemory());
    // With true, an empty map writes nothing; with false, it writes the versioned root element
    // with a CRLF and no items.
    EXPECT_EQ(Str(map.ToXML(L"XMLPH", 1.0, true)), L"");
    EXPECT_EQ(Str(map.ToXML(L"XMLPH", 1.0, false)), L"<XMLPH version=\"1.0\">\r\n</XMLPH>");
}

TEST(PropertyMap, TypedAccessors)
{
    VLPropertyMap map;
    map.Set(L"word", L"abc");
    EXPECT_EQ(map.GetInt(L"word", 5), 0);  // a stored non-number is 0, not the default
    EXPECT_EQ(map.GetInt(L"missing", 5), 5);
    map.SetInt(L"n", -42);
    EXPECT_EQ(Str(map.Get(L"n")), L"-42");
    EXPECT_EQ(map.GetInt(L"n"), -42);

    struct DoubleCase {
        double value;
        const wchar_t* text;
    };
    // Doubles are written in their shortest form, with no trailing zeros or exponent: 3.0 becomes
    // "3" and 1e6 becomes "1000000". Each must read back as the same value.
    const DoubleCase doubles[] = {
        {2.5, L"2.5"}, {3.0, L"3"}, {-0.125, L"-0.125"}, {0.1, L"0.1"}, {0.0, L"0"}, {1e6, L"1000000"},
    };
    for (const DoubleCase& c : doubles) {
        map.SetDouble(L"d", c.value);
        EXPECT_EQ(Str(map.Get(L"d")), std::wstring(c.text)) << c.value;
        EXPECT_DOUBLE_EQ(map.GetDouble(L"d"), c.value);
    }
    EXPECT_DOUBLE_EQ(map.GetDouble(L"missing", 1.5), 1.5);

    // Writing uses eight upper-case, zero-padded digits: 0xBEEF becomes "0000BEEF". Reading also
    // accepts a 0x prefix and mixed case.
    map.SetHex(L"h", 0xBEEF);
    EXPECT_EQ(Str(map.Get(L"h")), L"0000BEEF");
    EXPECT_EQ(map.GetHex(L"h"), 0xBEEFu);
    map.Set(L"h", L"0xdeadBEEF");
    EXPECT_EQ(map.GetHex(L"h"), 0xDEADBEEFu);
    EXPECT_EQ(map.GetHex(L"missing", 0x12345678), 0x12345678u);
}

TEST(PropertyMap, CopyAndEquals)
{
    VLPropertyMap a, b;
    a.Set(L"One", L"1");
    a.Set(L"Two", L"2");
    EXPECT_TRUE(b.CopyFrom(a));
    EXPECT_TRUE(a.Equals(b));
    // Equals compares keys without regard to case but values exactly, so the trailing space breaks
    // equality until the value is restored under yet another casing.
    b.Set(L"two", L"2 ");
    EXPECT_FALSE(a.Equals(b));
    b.Set(L"TWO", L"2");
    EXPECT_TRUE(a.Equals(b));
    b.Set(L"Three", L"3");
    EXPECT_FALSE(a.Equals(b));
    // Copying a map onto itself succeeds and leaves both entries in place.
    EXPECT_TRUE(a.CopyFrom(a));
    EXPECT_EQ(a.GetCount(), 2);
}

// Markup characters, quotes, CRLF, an empty value and a token-shaped value test escaping in both
// forms.
VLPropertyMap Awkward()
{
    VLPropertyMap map;
    map.Set(L"plain", L"value");
    map.Set(L"a<b & \"c\" 'd'", L"x < y && z > \"w\" 'v'");
    map.Set(L"lines", L"first\r\nsecond\r\n");
    map.Set(L"empty", L"");
    map.Set(L"path/like\\key", L"(3:abc)");
    return map;
}

TEST(PropertyMap, TokenFormRoundTrip)
{
    VLPropertyMap map = Awkward();
    VLString tokens;
    map.ToTokens(tokens);
    VLPropertyMap back;
    // FromTokens clears the target first, so the stale entry must not survive.
    back.Set(L"stale", L"gone");
    EXPECT_TRUE(back.FromTokens(tokens));
    EXPECT_TRUE(back.Equals(map));
    EXPECT_FALSE(back.Has(L"stale"));

    VLString empty;
    VLPropertyMap().ToTokens(empty);
    // Tokens read as (length:text), so an empty map writes only its count token.
    EXPECT_EQ(Str(empty), L"(1:0)");

    // Reading stops at a damaged token and keeps what came before; a count
    // far larger than the entries must not make the read run on.
    VLPropertyMap partial;
    // b is kept with an empty value even though its value token is damaged, so the count is 2
    // despite the declared count.
    EXPECT_FALSE(partial.FromTokens(VLString(L"(10:2000000000)(1:a)(1:1)(1:b)(99:x")));
    EXPECT_EQ(Str(partial.Get(L"a")), L"1");
    EXPECT_TRUE(partial.Has(L"b"));
    EXPECT_EQ(Str(partial.Get(L"b")), L"");
    EXPECT_EQ(partial.GetCount(), 2);
}

TEST(PropertyMap, XmlFormRoundTrip)
{
    VLPropertyMap map = Awkward();
    VLString xml = map.ToXML(L"XMLPH", 1.0);
    // rfind from position 0 is a starts-with test; the next check requires the closing tag to be
    // the last eight units, with no trailing newline.
    EXPECT_EQ(Str(xml).rfind(L"<XMLPH version=\"1.0\">\r\n", 0), 0u);
    EXPECT_EQ(Str(xml).substr(xml.GetLength() - 8), L"</XMLPH>");
    EXPECT_TRUE(VLXmlDocument(xml).IsWellFormed());

    VLPropertyMap back;
    EXPECT_TRUE(back.FromXML(xml, L"XMLPH", 1.0));
    EXPECT_TRUE(back.Equals(map));
    EXPECT_EQ(Str(back.Get(L"lines")), L"first\r\nsecond\r\n");

    VLPropertyMap wrongVersion;
    wrongVersion.Set(L"stale", L"x");
    // A version mismatch returns false and still clears earlier entries; a wrong root name also
    // fails.
    EXPECT_FALSE(wrongVersion.FromXML(xml, L"XMLPH", 2.0));
    EXPECT_EQ(wrongVersion.GetCount(), 0);
    EXPECT_FALSE(wrongVersion.FromXML(xml, L"XMLFN", 1.0));
    // Empty text counts as a successful read of nothing.
    EXPECT_TRUE(wrongVersion.FromXML(VLString(), L"XMLPH", 1.0));

    // Control units other than tab, CR and LF do not survive; U+0001 does.
    VLPropertyMap controls;
    controls.Set(L"c", L"a\x01\x02\tb");
    VLPropertyMap controlsBack;
    ASSERT_TRUE(controlsBack.FromXML(controls.ToXML(L"XMLPH", 1.0), L"XMLPH", 1.0));
    // The expected value shows U+0002 replaced by a question mark rather than dropped.
    EXPECT_EQ(Str(controlsBack.Get(L"c")), L"a\x01?\tb");

    // Other elements between items are skipped; a nameless item uses "".
    VLPropertyMap mixed;
    // Single-quoted attributes and version '1' are accepted here, unlike VLFileName, which needs
    // the exact text "1.0".
    ASSERT_TRUE(mixed.FromXML(
        VLString(L"<XMLPH version='1'><Other>o</Other><Item Name='k'>v</Item><Item>n</Item></XMLPH>"), L"XMLPH", 1.0));
    EXPECT_EQ(mixed.GetCount(), 2);
    EXPECT_EQ(Str(mixed.Get(L"k")), L"v");
    EXPECT_EQ(Str(mixed.Get(L"")), L"n");
}

TEST(PropertyMap, Dump)
{
    VLPropertyMap map;
    map.Set(L"Key", L"Value");
    VLString out(L"head|");
    map.Dump(out, L"  ", L"\n");
    // Dump appends to the existing text: prefix, key, colon and space, value, then the line end.
    EXPECT_EQ(Str(out), L"head|  Key: Value\n");
}

TEST(FileName, XmlForm)
{
    VLFileName name;
    name.GetProperties().Set(L"old", L"1");
    // The root name matches without regard to case, even with mismatched open and close tags. The
    // FILENAME item, with &amp; unescaped, becomes the path and is not kept as a property, and
    // earlier properties are cleared.
    name.SetFromText(VLString(L"<xmlfn version=\"1.0\">\r\n<Item Name=\"FILENAME\">C:\\Music\\a &amp; b.mp3</Item>\r\n"
                              L"<Item Name=\"Track\">7</Item>\r\n</XMLFN>"));
    EXPECT_EQ(Str(name.GetPath()), L"C:\\Music\\a & b.mp3");
    EXPECT_EQ(Str(name.GetProperties().Get(L"Track")), L"7");
    EXPECT_FALSE(name.GetProperties().Has(L"Filename"));
    EXPECT_FALSE(name.GetProperties().Has(L"old"));

    VLFileName other;
    other.SetFromText(VLString(L"<XMLFN version=\"1\"><Item Name=\"Filename\">x</Item></XMLFN>"));
    EXPECT_EQ(Str(other.GetPath()), L"");  // only the exact text "1.0" is read
    EXPECT_EQ(other.GetProperties().GetCount(), 0);

    // A property map written under XMLFN is a file name text.
    VLPropertyMap map;
    map.Set(L"Filename", L"D:\\v.avi");
    map.Set(L"Start", L"12");
    // Text written under the XMLFN root is parsed directly by the file name constructor.
    VLFileName fromMap(map.ToXML(L"XMLFN", 1.0));
    EXPECT_EQ(Str(fromMap.GetPath()), L"D:\\v.avi");
    EXPECT_EQ(Str(fromMap.GetProperties().Get(L"Start")), L"12");
}

TEST(FileName, PostExtensionData)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* path;
        const wchar_t* data;  // null: no property
    };
    // Per these cases, only text after the last ';' is split off, and only when one to five units
    // sit between the preceding '.' and that ';'. The URL and the ';' inside a folder name stay in
    // the path.
    const Case cases[] = {
        {L"C:\\Music\\song.mp3;2", L"C:\\Music\\song.mp3", L"2"},
        {L"C:\\a.b;c;d", L"C:\\a.b;c", L"d"},
        {L"C:\\a.b;", L"C:\\a.b", L""},
        {L"C:\\a.;2", L"C:\\a.;2", nullptr},              // no unit between "." and ";"
        {L"C:\\a.abcdef;2", L"C:\\a.abcdef;2", nullptr},  // six units
        {L"C:\\a.abcde;2", L"C:\\a.abcde", L"2"},
        {L"C:\\x;y\\file.txt", L"C:\\x;y\\file.txt", nullptr},  // ";" before the "."
        {L"http://host/a.mp3;2", L"http://host/a.mp3;2", nullptr},
        {L"C:\\dir.x;1\\", L"C:\\dir.x;1\\", nullptr},
        {L"", L"", nullptr},
    };
    for (const Case& c : cases) {
        VLFileName name(c.text);
        EXPECT_EQ(Str(name.GetPath()), std::wstring(c.path));
        EXPECT_EQ(name.GetProperties().Has(L"PostExtensionData"), c.data != nullptr);
        if (c.data) {
            EXPECT_EQ(Str(name.GetProperties().Get(L"PostExtensionData")), std::wstring(c.data));
        }
    }
    // Without clearing, earlier properties stay.
    VLFileName keep;
    keep.GetProperties().Set(L"kept", L"1");
    // Passing false skips clearing the existing properties.
    keep.SetFromText(VLString(L"C:\\x.mp3"), false);
    EXPECT_TRUE(keep.GetProperties().Has(L"kept"));
}

}  // namespace
