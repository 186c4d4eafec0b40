/*
 * Implements the VLStringArray operations on top of its VLArray<VLString> base. Lookups and
 * removals compare entries through VLString::Compare or CompareNoCase. Split and Join convert
 * between one text and its pieces, and AppendTokens and ReadTokens write and read a
 * count-then-entries token form through VLString's token helpers. RemoveDuplicates uses a pairwise
 * scan up to 16 entries and a VLStringCRCUniqueList of 64-bit hashes above that. Sort hands the
 * raw element buffer to VLQSort with a VLStringArraySort comparator.
 */
#include "VLStringArray.h"

#include "VLStringCRCUniqueList.h"

#include <cstring>
#include <cwchar>

namespace {
// A match needs Compare to return 0 when caseSensitive, and CompareNoCase to return 0 otherwise.
bool Equal(const VLString& a, const wchar_t* b, bool caseSensitive)
{
    return caseSensitive ? a.Compare(b) == 0 : a.CompareNoCase(b) == 0;
}

bool IsSpace(wchar_t c)
{
    // White space is whatever the global character-class tables currently mark as VLCC_SPACE.
    return VLStringGlobals::Get().IsClass(c, VLCC_SPACE);
}

// Above this many entries duplicates are found through 64-bit hashes.
constexpr int kPairwiseDuplicateLimit = 16;
}  // namespace

VLStringArray::VLStringArray(std::initializer_list<const wchar_t*> items)
{
    // Reserves once for the whole list so the adds below never regrow; each item is wrapped in a
    // VLString by Add(const wchar_t*).
    Reserve(static_cast<int>(items.size()));
    for (const wchar_t* item : items)
        Add(item);
}

int VLStringArray::Find(const wchar_t* text, bool caseSensitive, int start) const
{
    // A null text searches for the empty string, so it finds the first empty entry.
    if (!text)
        text = L"";
    // A negative start is treated as 0; a start at or past the end returns -1.
    for (int i = start < 0 ? 0 : start; i < GetCount(); ++i)
        if (Equal((*this)[i], text, caseSensitive))
            return i;
    return -1;
}

int VLStringArray::RemoveValue(const wchar_t* text, bool caseSensitive)
{
    // The copy keeps the value to compare against valid after the entry it came from has been
    // removed.
    VLString value(text);  // text may be one of the entries
    int removed = 0;
    // Walks from the end, so the shifting done by RemoveAt only moves entries that were already
    // visited.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (Equal((*this)[i], value, caseSensitive)) {
            RemoveAt(i);
            ++removed;
        }
    }
    return removed;
}

int VLStringArray::RemoveDuplicates()
{
    int count = GetCount();
    if (count < 2)
        return 0;
    // The small case compares each entry with every earlier one without regard to case, which is
    // quadratic but bounded by 16 entries.
    if (count <= kPairwiseDuplicateLimit) {
        int removed = 0;
        // Going backwards keeps first occurrences: entry i goes when any j < i matches, and
        // removing i leaves lower indexes unchanged. Example: [a, B, A, b] drops b at 3 (matches
        // B), then A at 2 (matches a), leaving [a, B] and returning 2.
        for (int i = count - 1; i > 0; --i) {
            for (int j = 0; j < i; ++j) {
                if ((*this)[i].CompareNoCase((*this)[j]) == 0) {
                    RemoveAt(i);
                    ++removed;
                    break;
                }
            }
        }
        return removed;
    }
    // Hashes only: two different texts with equal 64-bit hashes count as
    // duplicates, which is accepted for this size of list.
    VLStringCRCUniqueList seen;
    seen.InitHashTable(count, true);
    VLCoreArray<int> duplicates;
    // Add returns false when the hash is already present, so the first occurrence stays and each
    // later index is recorded in ascending order.
    for (int i = 0; i < count; ++i)
        if (!seen.Add((*this)[i]))
            duplicates.Add(i);
    // Same result as removing those indexes from the last to the first, in one pass.
    int out = 0;
    int k = 0;
    // Compacts in place by swapping kept entries down to out while k steps through the ascending
    // duplicates. Example: count 5 with duplicates {1, 3} moves entries 0, 2 and 4 to 0, 1 and 2.
    for (int i = 0; i < count; ++i) {
        if (k < duplicates.GetCount() && duplicates[k] == i) {
            ++k;
            continue;
        }
        if (out != i)
            SwapElements(out, i);
        ++out;
    }
    // The duplicates were swapped to the tail, so truncating to out drops exactly them.
    SetSize(out);
    return duplicates.GetCount();
}

int VLStringArray::Split(const wchar_t* text, const wchar_t* delimiter, bool trim)
{
    // Cleared first, so a null or empty text leaves the array empty and returns 0.
    RemoveAll();
    int length = text ? static_cast<int>(wcslen(text)) : 0;
    if (length == 0)
        return 0;
    int dlength = delimiter ? static_cast<int>(wcslen(delimiter)) : 0;
    if (dlength == 0) {
        Add(VLString(text, length));
        return 1;
    }
    const wchar_t* end = text + length;
    const wchar_t* start = text;
    bool afterDelimiter = false;
    for (;;) {
        // Next occurrence of the delimiter at or after start.
        const wchar_t* hit = nullptr;
        // wmemchr scans only the positions where a whole delimiter still fits ((end - p) - dlength
        // + 1 units), and wmemcmp confirms each hit; a false match on the first unit resumes one
        // unit later.
        for (const wchar_t* p = start; end - p >= dlength;) {
            p = std::wmemchr(p, delimiter[0], (end - p) - dlength + 1);
            if (!p)
                break;
            if (std::wmemcmp(p, delimiter, dlength) == 0) {
                hit = p;
                break;
            }
            ++p;
        }
        const wchar_t* pieceEnd = hit ? hit : end;
        const wchar_t* pieceStart = start;
        // Only white space next to a delimiter goes: the leading edge of every piece after the
        // first and the trailing edge of every piece before the last. Example: L" a , b " split on
        // "," gives " a" and "b ".
        if (trim) {
            if (afterDelimiter)
                while (pieceStart < pieceEnd && IsSpace(*pieceStart))
                    ++pieceStart;
            if (hit)
                while (pieceEnd > pieceStart && IsSpace(pieceEnd[-1]))
                    --pieceEnd;
        }
        // Empty pieces are kept, so "a,,b" gives three entries and a trailing delimiter adds a
        // final empty entry.
        Add(VLString(pieceStart, static_cast<int>(pieceEnd - pieceStart)));
        if (!hit)
            break;
        start = hit + dlength;
        afterDelimiter = true;
    }
    return GetCount();
}

VLString VLStringArray::Join(const wchar_t* separator) const
{
    int count = GetCount();
    if (count == 0)
        return VLString();
    // A single entry is returned as is, so the separator never appears.
    if (count == 1)
        return (*this)[0];
    int slength = separator ? static_cast<int>(wcslen(separator)) : 0;
    // Summed in 64 bits so that many long entries cannot overflow before the limit check. Example:
    // lengths 2, 0 and 4 with ", " give 2 * 2 + 6 = 10.
    int64_t total = static_cast<int64_t>(slength) * (count - 1);
    for (const VLString& s : *this)
        total += s.GetLength();
    // An all-empty result and one too long for an int length both yield an empty string.
    if (total == 0 || total > 0x7FFFFFF0)
        return VLString();
    VLString result;
    wchar_t* out = result.GetBuffer(static_cast<int>(total), true, false);
    for (int i = 0; i < count; ++i) {
        // The separator goes before every entry except the first.
        if (i && slength) {
            std::memcpy(out, separator, sizeof(wchar_t) * slength);
            out += slength;
        }
        const VLString& s = (*this)[i];
        std::memcpy(out, s.GetString(), sizeof(wchar_t) * s.GetLength());
        out += s.GetLength();
    }
    result.ReleaseBuffer(static_cast<int>(total));
    return result;
}

bool VLStringArray::LocatePosition(int position, int& entry, int& offset) const
{
    if (position < 0)
        return false;
    int start = 0;
    for (int i = 0; i < GetCount(); ++i) {
        // start is the offset of entry i in the concatenation. Example: with "ab" and "cd",
        // position 2 is entry 1 offset 0, position 4 is entry 1 offset 2, and position 5 returns
        // false. An empty array returns false even for position 0.
        int length = (*this)[i].GetLength();
        // The end of the last entry still belongs to it.
        if (position < start + length || (i == GetCount() - 1 && position == start + length)) {
            entry = i;
            offset = position - start;
            return true;
        }
        start += length;
    }
    return false;
}

void VLStringArray::Sort(int mode)
{
    // The comparator takes the text services when it is constructed here, so one call sorts with
    // the services that were current when it started.
    VLQSort(GetData(), GetCount(), VLStringArraySort(mode));
}

void VLStringArray::AppendTokens(VLString& out) const
{
    // The count goes first as its own integer token, and ReadTokens reads it back before the
    // entries.
    out.AppendTokenInt(GetCount());
    for (const VLString& s : *this)
        out.AppendToken(s);
}

bool VLStringArray::ReadTokens(const VLString& text, int& pos)
{
    RemoveAll();
    // Works on a copy of pos, so any failure leaves the caller's position unchanged.
    int at = pos;
    int64_t count = 0;
    // Each entry takes at least four units, which bounds a sane count.
    if (!text.ReadTokenInt(at, count) || count < 0 || count > text.GetLength())
        return false;
    // The count is bounded by the text length, so the cast to int and the reservation stay
    // bounded.
    Reserve(static_cast<int>(count));
    VLString entry;
    for (int64_t i = 0; i < count; ++i) {
        // A missing or malformed entry discards what was read so far, so every failure path
        // returns with the array empty.
        if (!text.ReadToken(at, entry)) {
            RemoveAll();
            return false;
        }
        Add(entry);
    }
    pos = at;
    return true;
}
