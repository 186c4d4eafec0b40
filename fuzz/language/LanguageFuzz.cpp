// A language table ("Languages\<Language>.txt") on arbitrary bytes: parsed
// from the decoded text, and loaded as a file by CLanguage. The table reads
// back from its own escaped form; no source is empty; the loaded language
// translates every source of the table to its translation and leaves other
// texts as they are.

#include "Language.h"
#include "Standins.h"
#include "VLFileLoaderText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "LanguageFuzz: %s\n", what);
        std::abort();
    }
}

std::wstring Escape(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else if (c == L'\\' || c == L'=' || c == L'#' || c == L';')
            (out += L'\\') += c;
        else
            out += c;
    }
    return out;
}

struct Sink : IVLTextSink {
    std::wstring value;
    void Set(const wchar_t* t, int n) override { value = n < 0 ? std::wstring(t) : std::wstring(t, size_t(n)); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const VLString text = VLDecodeTextBytes(data, size);
    TranslationTable table;
    CLanguage::ParseTable(text, table);
    Require(table.size() <= size_t(text.GetLength()) / 2 + 1, "more entries than the text can hold");
    std::wstring written;
    for (const auto& [source, translation] : table) {
        Require(!source.empty(), "an empty source");
        written += Escape(source) + L"=" + Escape(translation) + L"\r\n";
    }
    TranslationTable back;
    Require(CLanguage::ParseTable(VLString(written.c_str(), int(written.size())), back),
            "the escaped form does not parse");
    Require(back == table, "the escaped form reads back differently");

    // The same bytes as the table of a language beside the module.
    FuzzClearFiles();
    FuzzSetFile(u"C:\\Module\\Languages\\Deutsch.txt", std::vector<unsigned char>(data, data + size));
    CLanguage language;
    language.Initialize(L"C:\\Module\\", L"Deutsch", nullptr);
    Sink name;
    language.GetLanguageName(name);
    Require(name.value == L"Deutsch", "the table's language is not selected");
    for (const auto& [source, translation] : table) {
        Sink out;
        language.Translate(source.c_str(), out);
        Require(out.value == translation, "a source is not translated");
    }
    Sink untouched;
    language.Translate(L"\x01not a source\x01", untouched);
    Require(untouched.value == L"\x01not a source\x01", "an unknown text is changed");
    return 0;
}
