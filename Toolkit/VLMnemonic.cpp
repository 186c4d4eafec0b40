/*
 * Copies a text in one pass, escaping each existing ampersand and putting an access-key mark
 * before at most one character.
 */
#include "VLMnemonic.h"

#include <cwctype>

namespace VLMnemonic {

VLString Mark(const VLString& text, wchar_t letter)
{
    VLString out;
    bool marked = false;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        wchar_t ch = text[i];
        if (ch == L'&') {
            out += L"&&";
            continue;
        }
        // Examples: "Save" with letter 'a' gives "S&ave". "A&B" with 0 gives "&A&&B", because the
        // "&" is doubled before any test and is never itself marked.
        bool wanted = letter ? std::towupper(ch) == std::towupper(letter) : std::iswalpha(ch) != 0;
        if (!marked && wanted) {
            out += L'&';
            marked = true;
        }
        out += ch;
    }
    return out;
}

}  // namespace VLMnemonic
