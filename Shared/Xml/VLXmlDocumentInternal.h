#pragma once
// Character tests and scans shared by the parts of VLXmlDocument; inline, so
// the scan loops that use them keep them inlined.

#include "VLString.h"

#include <windows.h>
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace VLXmlDetail {

inline bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// Ends a tag name for GetTagName and path matching.
inline bool IsNameStop(wchar_t c)
{
    switch (c) {
    case L' ':
    case L'\t':
    case L'\n':
    case L'\r':
    case L'<':
    case L'>':
    case L'=':
    case L'\\':
    case L'/':
    case L'?':
    case L'!':
        return true;
    default:
        return false;
    }
}

inline wchar_t FoldCase(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c;
    return wchar_t(reinterpret_cast<ULONG_PTR>(::CharLowerW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

inline bool NamesEqual(const wchar_t* a, const wchar_t* b, size_t length, bool ignoreCase)
{
    size_t i = 0;
    while (i < length && a[i] == b[i])
        ++i;
    if (i == length)
        return true;
    if (!ignoreCase)
        return false;
    for (; i < length; ++i) {
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

// First index >= pos of c in p[0, n), or n. Never reads at or past n.
inline size_t FindUnit(const wchar_t* p, size_t pos, size_t n, wchar_t c)
{
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    while (pos + 8 <= n) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
        int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted));
        if (mask)
            return pos + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
        pos += 8;
    }
    while (pos < n && p[pos] != c)
        ++pos;
    return pos;
}

inline size_t NameEnd(const wchar_t* p, size_t pos, size_t n)
{
    while (pos < n && !IsSpace(p[pos]) && p[pos] != L'/' && p[pos] != L'>')
        ++pos;
    return pos;
}

inline VLString ToVLString(const std::wstring& s)
{
    return VLString(s.data(), static_cast<int>(s.size()));
}

}  // namespace VLXmlDetail
