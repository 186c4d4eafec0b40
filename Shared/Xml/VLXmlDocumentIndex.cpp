// VLXmlDocument element index: records in chunks that never move, the free
// list, and the links between parents, children and siblings.
#include "VLXmlDocument.h"

#include <cstdlib>
#include <vector>

size_t VLXmlDocument::GetElementCount() const
{
    return m_inUse ? m_inUse - 1 : 0;
}

size_t VLXmlDocument::GetIndexBytes() const
{
    size_t records = m_chunks.empty() ? 0 : (m_chunks.size() - 1) * size_t(kChunkSize) + m_lastChunkSize;
    return records * sizeof(Record) + m_chunks.capacity() * sizeof(Record*);
}
void VLXmlDocument::ClearIndex()
{
    for (Record* chunk : m_chunks)
        std::free(chunk);
    m_chunks.clear();
    m_lastChunkSize = 0;
    m_used = 0;
    m_capacity = 0;
    m_free = 0;
    m_inUse = 0;
}

// Makes room for count records. Full chunks never move; only the last,
// partly used chunk is reallocated, so growth costs at most one chunk copy.
void VLXmlDocument::ReserveRecords(size_t count)
{
    if (count > 0xFFFFFFFFu)
        count = 0xFFFFFFFFu;
    while (m_capacity < count) {
        if (!m_chunks.empty() && m_lastChunkSize < kChunkSize) {
            size_t lastStart = (m_chunks.size() - 1) * size_t(kChunkSize);
            size_t size = count - lastStart;
            if (size > kChunkSize)
                size = kChunkSize;
            Record* grown = static_cast<Record*>(std::realloc(m_chunks.back(), size * sizeof(Record)));
            if (!grown)
                return;
            m_chunks.back() = grown;
            m_capacity += static_cast<uint32_t>(size - m_lastChunkSize);
            m_lastChunkSize = static_cast<uint32_t>(size);
            continue;
        }
        size_t size = count - m_capacity;
        if (size > kChunkSize)
            size = kChunkSize;
        Record* chunk = static_cast<Record*>(std::malloc(size * sizeof(Record)));
        if (!chunk)
            return;
        m_chunks.push_back(chunk);
        m_capacity += static_cast<uint32_t>(size);
        m_lastChunkSize = static_cast<uint32_t>(size);
    }
}

// A zeroed record from the free list or the next fresh slot; 0 when memory
// runs out (record 0 is the document and is never handed out again).
uint32_t VLXmlDocument::NewRecord()
{
    uint32_t index;
    if (m_free) {
        index = m_free;
        m_free = Rec(index).next;
    } else {
        if (m_used >= m_capacity) {
            size_t want = size_t(m_inUse) + m_inUse / 2;
            if (want <= m_capacity)
                want = size_t(m_capacity) + 1;
            ReserveRecords(want);
            if (m_used >= m_capacity)
                return 0;
        }
        index = m_used++;
    }
    Rec(index) = Record{};
    ++m_inUse;
    return index;
}

void VLXmlDocument::FreeSubtree(uint32_t root)
{
    // Collect first: freeing reuses the next link.
    std::vector<uint32_t> records;
    records.push_back(root);
    for (size_t i = 0; i < records.size(); ++i) {
        for (uint32_t c = Rec(records[i]).firstChild; c; c = Rec(c).next)
            records.push_back(c);
    }
    for (uint32_t r : records) {
        Record& rec = Rec(r);
        rec.flags = RecFree;
        rec.next = m_free;
        m_free = r;
        --m_inUse;
    }
}

void VLXmlDocument::LinkLast(uint32_t parent, uint32_t child)
{
    Record& p = Rec(parent);
    Record& c = Rec(child);
    c.parent = parent;
    c.next = 0;
    if (!p.firstChild) {
        p.firstChild = child;
        c.prev = child;
        c.flags |= RecFirstChild;
        return;
    }
    Record& first = Rec(p.firstChild);
    uint32_t last = first.prev;
    Rec(last).next = child;
    c.prev = last;
    first.prev = child;
}

void VLXmlDocument::LinkAfter(uint32_t after, uint32_t child)
{
    Record& a = Rec(after);
    Record& c = Rec(child);
    c.parent = a.parent;
    c.prev = after;
    c.next = a.next;
    if (a.next)
        Rec(a.next).prev = child;
    else
        Rec(Rec(a.parent).firstChild).prev = child;
    a.next = child;
}

void VLXmlDocument::Unlink(uint32_t rec)
{
    Record& r = Rec(rec);
    Record& p = Rec(r.parent);
    if (p.firstChild == rec) {
        p.firstChild = r.next;
        if (r.next) {
            Record& n = Rec(r.next);
            n.prev = r.prev;  // the last child
            n.flags |= RecFirstChild;
        }
    } else {
        Rec(r.prev).next = r.next;
        if (r.next)
            Rec(r.next).prev = r.prev;
        else
            Rec(p.firstChild).prev = r.prev;
    }
    r.next = r.prev = 0;
    r.flags &= ~RecFirstChild;
}

// An element without an end tag keeps only its start tag; its children
// become its following siblings, in order.
void VLXmlDocument::CutNotEnded(uint32_t rec)
{
    Record& r = Rec(rec);
    r.length = r.startLength;
    r.endLength = 0;
    r.flags |= RecNotEnded;
    uint32_t first = r.firstChild;
    if (!first)
        return;
    r.firstChild = 0;
    uint32_t last = Rec(first).prev;
    for (uint32_t c = first; c; c = Rec(c).next)
        Rec(c).parent = r.parent;
    Record& f = Rec(first);
    f.flags &= ~RecFirstChild;
    f.prev = rec;
    uint32_t after = r.next;
    r.next = first;
    Rec(last).next = after;
    if (after)
        Rec(after).prev = last;
    else
        Rec(Rec(r.parent).firstChild).prev = last;
}
