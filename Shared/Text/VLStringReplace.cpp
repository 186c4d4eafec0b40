// ReplaceMany and IncrementNumberSuffix of VLString.

#include "VLCoreArray.h"
#include "VLString.h"
#include "VLTextServices.h"

#include <cstring>
#include <cwchar>

namespace {

// Copies count characters and returns the end. Nothing is copied for a
// count of 0: the source may then be null (no prefix, an empty
// replacement), and memcpy from null is undefined even for 0 bytes.
wchar_t* CopyChars(wchar_t* out, const wchar_t* source, int count)
{
    if (count <= 0)
        return out;
    std::memcpy(out, source, sizeof(wchar_t) * count);
    return out + count;
}

}  // namespace

// Hits are gathered first; the result is then sized and built in one pass. At each scan position
// the earliest next occurrence among all patterns wins, and scanning resumes after the whole
// match, so hits never overlap. Returns the number of hits. The string is unchanged when there are
// none or when the new length would exceed 0x7FFFFFF0.
int VLString::ReplaceMany(const wchar_t* const* patterns, const wchar_t* const* replacements, int count,
                          bool caseSensitive, bool keepMatch, const wchar_t* prefix, const wchar_t* suffix)
{
    // One null or empty pattern stops the whole call before any search, since an empty pattern
    // would match at every position.
    if (!patterns || count <= 0)
        return 0;
    for (int i = 0; i < count; ++i)
        if (!patterns[i] || !patterns[i][0])
            return 0;

    IVLTextServices* services = caseSensitive ? nullptr : VLGetTextServices();
    auto find = [&](int pattern, int start) -> int {
        if (!services)
            return Find(patterns[pattern], start);
        // Beyond the length, m_pch + start would point past the terminator.
        if (start > GetLength())
            return -1;
        int at = services->FindNoCase(m_pch + start, patterns[pattern]);
        return at < 0 ? -1 : at + start;
    };

    VLCoreArray<int> lengths;
    VLCoreArray<int> next;  // next occurrence per pattern; -1 once exhausted
    lengths.SetSize(count);
    next.SetSize(count);
    for (int i = 0; i < count; ++i) {
        lengths[i] = static_cast<int>(wcslen(patterns[i]));
        next[i] = find(i, 0);
    }

    VLCoreArray<VLStringReplaceHit> hits;
    int pos = 0;
    for (;;) {
        int best = -1;
        for (int i = 0; i < count; ++i) {
            // An occurrence is searched again only when the last hit covered it. Example: patterns
            // "ab" and "b" in "abb" start at 0 and 1. "ab" wins and pos becomes 2; "b" is then
            // sought from 2 and found at 2, giving two hits.
            if (next[i] >= 0 && next[i] < pos)
                next[i] = find(i, pos);
            // Strict < keeps the lower pattern index when occurrences start at the same place.
            if (next[i] >= 0 && (best < 0 || next[i] < next[best]))
                best = i;
        }
        if (best < 0)
            break;
        hits.Add(VLStringReplaceHit{best, next[best]});
        pos = next[best] + lengths[best];
    }
    if (hits.IsEmpty())
        return 0;

    int prefixLength = prefix ? static_cast<int>(wcslen(prefix)) : 0;
    int suffixLength = suffix ? static_cast<int>(wcslen(suffix)) : 0;
    // The sum is kept in 64 bits so that many long replacements cannot wrap before the limit
    // check.
    int64_t total = GetLength();
    for (const VLStringReplaceHit& h : hits) {
        // With keepMatch the matched text is copied from the string as written, in its original
        // case when matching without case, with only prefix and suffix added.
        int insert =
            keepMatch
                ? lengths[h.pattern]
                : (replacements && replacements[h.pattern] ? static_cast<int>(wcslen(replacements[h.pattern])) : 0);
        total += prefixLength + suffixLength + insert - lengths[h.pattern];
    }
    if (total > 0x7FFFFFF0)
        return 0;

    VLString result;
    // A total of 0, where everything is replaced by nothing, leaves result empty without taking a
    // buffer.
    if (total > 0) {
        wchar_t* out = result.GetBuffer(static_cast<int>(total), true, false);
        int from = 0;
        for (const VLStringReplaceHit& h : hits) {
            out = CopyChars(out, m_pch + from, h.position - from);
            out = CopyChars(out, prefix, prefixLength);
            if (keepMatch)
                out = CopyChars(out, m_pch + h.position, lengths[h.pattern]);
            else if (replacements && replacements[h.pattern])
                out = CopyChars(out, replacements[h.pattern], static_cast<int>(wcslen(replacements[h.pattern])));
            out = CopyChars(out, suffix, suffixLength);
            from = h.position + lengths[h.pattern];
        }
        CopyChars(out, m_pch + from, GetLength() - from);
        result.ReleaseBuffer(static_cast<int>(total));
    }
    swap(result);
    return hits.GetCount();
}

// Example: "Copy (3)" becomes "Copy (4)", "Copy(9)" becomes "Copy(10)" and "Copy" becomes "Copy
// (1)". Only 1 to 4 digits without a leading zero count as a number, so "Copy (05)" gets " (1)"
// appended.
void VLString::IncrementNumberSuffix()
{
    int length = GetLength();
    if (length >= 3 && m_pch[length - 1] == L')') {
        int i = length - 2;
        while (i >= 0 && m_pch[i] >= L'0' && m_pch[i] <= L'9')
            --i;
        int digits = length - 2 - i;
        if (i >= 0 && m_pch[i] == L'(' && digits >= 1 && digits <= 4 && m_pch[i + 1] != L'0') {
            int n = ToInt(m_pch + i + 1);
            int keep = i;
            const wchar_t* separator = L"";
            // A single space before the parenthesis is cut by Left and written back through the
            // separator, keeping the spacing.
            if (keep > 0 && m_pch[keep - 1] == L' ') {
                --keep;
                separator = L" ";
            }
            VLString rest = Left(keep);
            rest.AppendFormat(L"%s(%d)", separator, n + 1);
            swap(rest);
            return;
        }
    }
    Append(L" (1)");
}
