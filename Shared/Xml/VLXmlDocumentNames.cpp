// VLXmlDocument tag names and attributes, read from an element's start tag.
#include "VLXmlDocument.h"
#include "VLXmlDocumentInternal.h"

#include <cwchar>

using namespace VLXmlDetail;

// Scans the name from just after the "<" to the first name stop or the end of the start tag. It
// caches the length in the upper 16 bits of flags and keeps the lower 16 bits. A length at or
// above kNameUnknown is stored as kNameUnknown, which tells NameLength to scan again. Example:
// "<item a='1'>" at 0 stops at the space at 5, giving 4.
void VLXmlDocument::StoreNameLength(uint32_t rec)
{
    Record& r = Rec(rec);
    const wchar_t* p = m_p;
    size_t end = r.start + r.startLength;
    size_t q = r.start + 1;
    while (q < end && !IsNameStop(p[q]))
        ++q;
    size_t length = q - (r.start + 1);
    r.flags = (r.flags & 0xFFFF) | (uint32_t(length < kNameUnknown ? length : kNameUnknown) << 16);
}

// Returns the cached length, or repeats StoreNameLength's scan when the cache holds kNameUnknown,
// so a long name is still measured exactly.
size_t VLXmlDocument::NameLength(uint32_t rec) const
{
    const Record& r = Rec(rec);
    if ((r.flags >> 16) != kNameUnknown)
        return r.flags >> 16;
    const wchar_t* p = m_p;
    size_t end = r.start + r.startLength;
    size_t q = r.start + 1;
    while (q < end && !IsNameStop(p[q]))
        ++q;
    return q - (r.start + 1);
}

bool VLXmlDocument::NameEquals(uint32_t rec, const wchar_t* name, size_t length) const
{
    // Checking the length first means NamesEqual never reads past the stored name. Case folding
    // follows FlagIgnoreCase.
    if (NameLength(rec) != length)
        return false;
    return NamesEqual(m_p + Rec(rec).start + 1, name, length, (m_flags & FlagIgnoreCase) != 0);
}

// Finds the attribute in the start tag of rec. quote is the quote character
// of the value, 0 for an unquoted value and -1 for a name without "=".
bool VLXmlDocument::FindAttribute(uint32_t rec, const wchar_t* name, size_t nameLength, size_t& valueStart,
                                  size_t& valueLength, size_t& itemEnd, int& quote) const
{
    const Record& r = Rec(rec);
    const wchar_t* p = m_p;
    const size_t end = r.start + r.startLength - 1;  // the ">"
    const bool ignoreCase = (m_flags & FlagIgnoreCase) != 0;
    // The tag name is skipped with NameEnd, then the start tag is read item by item up to, but not
    // including, the ">".
    size_t q = NameEnd(p, r.start + 1, end);
    while (q < end) {
        wchar_t c = p[q];
        if (IsSpace(c)) {
            ++q;
            continue;
        }
        // A quoted string that follows no name is skipped whole. If its closing quote is missing,
        // the scan stops at the ">".
        if (c == L'"' || c == L'\'') {
            size_t close = FindUnit(p, q + 1, end, c);
            q = close < end ? close + 1 : end;
            continue;
        }
        // An attribute name ends at "=", white space, ">", "/" or "?".
        size_t ns = q;
        while (q < end) {
            wchar_t d = p[q];
            if (d == L'=' || IsSpace(d) || d == L'>' || d == L'/' || d == L'?')
                break;
            ++q;
        }
        if (q == ns) {
            ++q;  // a lone "=", "/" or "?"
            continue;
        }
        size_t nl = q - ns;
        // White space is allowed on both sides of "=", as in `b = "x"`.
        size_t s = q;
        while (s < end && IsSpace(p[s]))
            ++s;
        size_t vs, vl;
        int vq;
        if (s < end && p[s] == L'=') {
            ++s;
            while (s < end && IsSpace(p[s]))
                ++s;
            // A missing closing quote makes the value run to the ">", and q then stands at the
            // end.
            if (s < end && (p[s] == L'"' || p[s] == L'\'')) {
                vq = p[s];
                vs = s + 1;
                size_t close = FindUnit(p, vs, end, p[s]);
                vl = close - vs;
                q = close < end ? close + 1 : end;
            } else {
                vq = 0;
                vs = s;
                // A "/" just before the closing ">" ends the tag, not the value.
                while (s < end && !IsSpace(p[s]) && !(p[s] == L'/' && s + 1 == end))
                    ++s;
                vl = s - vs;
                q = s;
            }
        } else {
            // A bare name has an empty value placed just after the name, and itemEnd is the end of
            // the name. SetAttrib inserts "=" and the value there.
            vq = -1;
            vs = q;
            vl = 0;
        }
        // Every item, matching or not, moves q past its value, so text inside a value is never
        // taken for a name. The first matching name wins.
        if (nl == nameLength && NamesEqual(p + ns, name, nl, ignoreCase)) {
            valueStart = vs;
            valueLength = vl;
            itemEnd = q;
            quote = vq;
            return true;
        }
    }
    return false;
}

bool VLXmlDocument::HasChildNamed(uint32_t rec, const wchar_t* name, size_t length) const
{
    // Only direct children are compared, not deeper descendants.
    for (uint32_t c = Rec(rec).firstChild; c; c = Rec(c).next) {
        if (NameEquals(c, name, length))
            return true;
    }
    return false;
}

VLString VLXmlDocument::GetTagName() const
{
    if (!m_current)
        return VLString();
    return VLString(m_p + Rec(m_current).start + 1, static_cast<int>(NameLength(m_current)));
}

VLString VLXmlDocument::GetAttrib(const wchar_t* name) const
{
    if (!m_current || !name)
        return VLString();
    size_t vs, vl, end;
    int quote;
    if (!FindAttribute(m_current, name, std::wcslen(name), vs, vl, end, quote))
        return VLString();
    return DecodeText(m_p + vs, vl);
}
