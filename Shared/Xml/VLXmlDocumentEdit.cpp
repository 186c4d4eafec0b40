// VLXmlDocument edits: splicing the text and shifting the index after it,
// setting attributes, adding and removing elements.
#include "VLXmlDocument.h"
#include "VLXmlDocumentInternal.h"

#include <cwchar>
#include <string>

using namespace VLXmlDetail;

void VLXmlDocument::ShiftSubtree(uint32_t root, ptrdiff_t delta)
{
    uint32_t r = root;
    for (;;) {
        Record& rec = Rec(r);
        rec.start = static_cast<uint32_t>(ptrdiff_t(rec.start) + delta);
        if (rec.firstChild) {
            r = rec.firstChild;
            continue;
        }
        while (r != root && !Rec(r).next)
            r = Rec(r).parent;
        if (r == root)
            return;
        r = Rec(r).next;
    }
}

// Replaces removeLength units at pos. container is the innermost element
// whose text holds pos (0: the document); records starting at or after pos
// move by the change in length and container and its ancestors grow or
// shrink. Only records after the edit are visited, so building a list at the
// end of a document costs its depth, not its size.
void VLXmlDocument::Splice(size_t pos, size_t removeLength, const VLString& insert, uint32_t container,
                           uint32_t editedStartTag)
{
    if (m_p == m_text.GetString()) {
        // In place: only the tail moves.
        if (removeLength)
            m_text.Delete(static_cast<int>(pos), static_cast<int>(removeLength));
        if (!insert.IsEmpty())
            m_text.Insert(static_cast<int>(pos), insert.GetString());
    } else {
        // A caller's view becomes the document's own text.
        std::wstring text;
        text.reserve(m_n - removeLength + static_cast<size_t>(insert.GetLength()));
        text.append(m_p, pos);
        text.append(insert.GetString(), static_cast<size_t>(insert.GetLength()));
        text.append(m_p + pos + removeLength, m_n - pos - removeLength);
        m_text = ToVLString(text);
    }
    SetText();
    const ptrdiff_t delta = ptrdiff_t(insert.GetLength()) - ptrdiff_t(removeLength);
    // Records inside a removed range are gone already.
    // Children are in text order: walk back from the last while they start
    // after the edit.
    if (uint32_t first = Rec(container).firstChild) {
        for (uint32_t c = Rec(first).prev; Rec(c).start >= pos; c = Rec(c).prev) {
            ShiftSubtree(c, delta);
            if (c == first)
                break;
        }
    }
    for (uint32_t a = container;; a = Rec(a).parent) {
        Record& enclosing = Rec(a);
        enclosing.length = static_cast<uint32_t>(ptrdiff_t(enclosing.length) + delta);
        if (!a)
            break;
        for (uint32_t s = enclosing.next; s; s = Rec(s).next)
            ShiftSubtree(s, delta);
    }
    if (editedStartTag)
        Rec(editedStartTag).startLength = static_cast<uint32_t>(ptrdiff_t(Rec(editedStartTag).startLength) + delta);
    m_flags |= FlagModified;
}

bool VLXmlDocument::SetAttrib(const wchar_t* name, const wchar_t* value)
{
    if (!m_current || !name || !*name)
        return false;
    VLString quoted(L"\"");
    quoted += EncodeText(value ? value : L"", true);
    quoted += L"\"";
    size_t vs, vl, itemEnd;
    int quote;
    if (FindAttribute(m_current, name, std::wcslen(name), vs, vl, itemEnd, quote)) {
        if (quote == -1) {
            VLString insert(L"=");
            insert += quoted;
            Splice(itemEnd, 0, insert, m_current, m_current);
        } else if (quote == 0) {
            Splice(vs, vl, quoted, m_current, m_current);
        } else {
            // The value with its quotes (the closing one may be missing).
            const Record& r = Rec(m_current);
            size_t end = vs + vl;
            if (end < size_t(r.start) + r.startLength - 1 && m_p[end] == wchar_t(quote))
                ++end;
            Splice(vs - 1, end - (vs - 1), quoted, m_current, m_current);
        }
        return true;
    }
    const Record& r = Rec(m_current);
    const wchar_t* p = m_p;
    size_t pos = r.start + r.startLength - 1;
    if (p[pos - 1] == L'/')
        --pos;
    VLString insert(L" ");
    insert += name;
    insert += L"=";
    insert += quoted;
    Splice(pos, 0, insert, m_current, m_current);
    return true;
}

bool VLXmlDocument::AddElem(const wchar_t* name, const wchar_t* data)
{
    if (!name || !*name)
        return false;
    const size_t nameLength = std::wcslen(name);
    VLString encoded = EncodeText(data ? data : L"", false);
    const size_t dataLength = static_cast<size_t>(encoded.GetLength());

    size_t pos;
    if (m_current) {
        const Record& c = Rec(m_current);
        pos = size_t(c.start) + c.length;
        const wchar_t* p = m_p;
        size_t n = m_n;
        if (pos + 1 < n && p[pos] == L'\r' && p[pos + 1] == L'\n')
            pos += 2;
    } else if (!m_parent) {
        pos = m_n;
    } else {
        Record& parent = Rec(m_parent);
        if (parent.flags & RecNotEnded)
            return false;  // no content to add to
        if (parent.endLength == 0) {
            // "<P/>" becomes "<P>", CR LF, "</P>" first.
            const wchar_t* p = m_p;
            size_t slash = parent.start + parent.startLength - 2;
            if (p[slash] != L'/')
                return false;
            size_t parentNameLength = NameEnd(p, parent.start + 1, slash) - (parent.start + 1);
            VLString open(L">\r\n</");
            open += VLString(p + parent.start + 1, static_cast<int>(parentNameLength));
            open += L">";
            Splice(slash, 2, open, m_parent, 0);
            Record& grown = Rec(m_parent);
            grown.startLength -= 1;
            grown.endLength = static_cast<uint32_t>(parentNameLength + 3);
        }
        const Record& open = Rec(m_parent);
        pos = size_t(open.start) + open.length - open.endLength;
    }

    VLString element(L"<");
    element += name;
    if (dataLength) {
        element += L">";
        element += encoded;
        element += L"</";
        element += name;
        element += L">";
    } else {
        element += L"/>";
    }
    element += L"\r\n";
    Splice(pos, 0, element, m_current ? Rec(m_current).parent : m_parent, 0);

    uint32_t r = NewRecord();
    if (!r)
        return false;
    Record& rec = Rec(r);
    rec.start = static_cast<uint32_t>(pos);
    if (dataLength) {
        rec.startLength = static_cast<uint32_t>(nameLength + 2);
        rec.endLength = static_cast<uint32_t>(nameLength + 3);
        rec.length = static_cast<uint32_t>(rec.startLength + dataLength + rec.endLength);
    } else {
        rec.startLength = static_cast<uint32_t>(nameLength + 3);
        rec.length = rec.startLength;
    }
    StoreNameLength(r);
    if (m_current)
        LinkAfter(m_current, r);
    else
        LinkLast(m_parent, r);
    m_current = r;
    m_child = 0;
    m_nodeType = 0;
    m_nodeOffset = m_nodeLength = 0;
    return true;
}

bool VLXmlDocument::RemoveElem()
{
    if (!m_current)
        return false;
    uint32_t rec = m_current;
    const Record& r = Rec(rec);
    size_t pos = r.start, length = r.length;
    uint32_t prev = (r.flags & RecFirstChild) ? 0 : r.prev;
    uint32_t parent = r.parent;
    Unlink(rec);
    FreeSubtree(rec);
    Splice(pos, length, VLString(), parent, 0);
    m_current = prev;
    m_child = 0;
    m_nodeType = 0;
    m_nodeOffset = m_nodeLength = 0;
    return true;
}
