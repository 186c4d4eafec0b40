// Property maps on arbitrary input, in the token form and the XML form, each
// from the bytes taken as UTF-16 units and from the bytes through the text
// decoder. A token read stops inside the text; an XML form that is refused
// leaves the map empty, an accepted one replaces what the map held (a fresh map reads the same); whatever
// was read writes and reads back to the same map.

#include "Standins.h"
#include "VLFileLoaderText.h"
#include "VLPropertyMap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "PropertyMapFuzz: %s\n", what);
        std::abort();
    }
}

// Control characters other than tab, line ends and U+0001 are written to
// the XML form as "?" on purpose.
bool Representable(const VLString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text.GetString()[i];
        if (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r' && c != 0x01)
            return false;
    }
    return true;
}

void CheckTokens(const VLString& input)
{
    VLPropertyMap map;
    int pos = 0;
    map.FromTokens(input, pos);
    Require(pos >= 0 && pos <= input.GetLength(), "the token read ends outside the text");
    // Each pair takes two tokens of at least four units ("(0:)").
    Require(map.GetCount() <= input.GetLength() / 8 + 1, "more pairs than the text can hold");
    VLString again;
    map.ToTokens(again);
    VLPropertyMap back;
    Require(back.FromTokens(again), "written tokens do not read back");
    Require(back.Equals(map), "tokens read back to another map");
    // Reading on from where the first read stopped stays inside the text too.
    VLPropertyMap rest;
    int restPos = pos;
    rest.FromTokens(input, restPos);
    Require(restPos >= pos && restPos <= input.GetLength(), "a second token read ends outside the text");
}

void CheckXml(const VLString& input)
{
    VLPropertyMap map;
    map.Set(L"stale", L"kept?");
    if (!map.FromXML(input, L"XMLPH", 1.0)) {
        Require(map.IsEmpty(), "a refused XML form leaves values");
        return;
    }
    VLPropertyMap fresh;
    Require(fresh.FromXML(input, L"XMLPH", 1.0) && fresh.Equals(map), "an XML read keeps what the map held");
    VLPropertyMap back;
    Require(back.FromXML(map.ToXML(L"XMLPH", 1.0), L"XMLPH", 1.0), "a written map does not read back");
    bool exact = true;
    map.ForEach([&exact](const VLString& key, const VLString& value) {
        exact = exact && Representable(key) && Representable(value);
    });
    Require(!exact || back.Equals(map), "a map read back differs from the one written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<wchar_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    const VLString raw(units.data(), static_cast<int>(units.size()));
    const VLString decoded = VLDecodeTextBytes(data, size);
    CheckTokens(raw);
    CheckTokens(decoded);
    CheckXml(raw);
    CheckXml(decoded);
    return 0;
}
