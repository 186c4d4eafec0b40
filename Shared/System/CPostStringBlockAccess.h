#pragma once
// Reads and writes the fields of a post-string block (layout in
// CPostString.h) for the sender and the receiver, who both hold the block's
// lock while they use it. Every record the receiver is pointed at is checked
// against the block's bounds first: the block is writable by any process of
// the session.

#include "CPostString.h"

#include <cstring>

namespace VLPostStringBlock {

// Bytes of a record carrying `units` UTF-16 units, rounded up to 4.
inline size_t RecordSize(int units)
{
    return (kRecordHeader + static_cast<size_t>(units) * sizeof(wchar_t) + 3) & ~size_t(3);
}

}  // namespace VLPostStringBlock

class CPostStringBlockAccess {
public:
    static constexpr uint32_t kReadKind = 0xFFFFFFFFu;  // a record already read

    explicit CPostStringBlockAccess(unsigned char* data) : m_data(data) {}

    bool HasMarker() const { return std::memcmp(m_data, "VLPS", 4) == 0; }

    // An empty block: marker, version, nothing used, nothing pending.
    void Initialize()
    {
        std::memset(m_data, 0, VLPostStringBlock::kFirstRecord);
        std::memcpy(m_data, "VLPS", 4);
        Put(VLPostStringBlock::kLayoutVersion, VLPostStringBlock::kVersion);
        Put(VLPostStringBlock::kUsedEnd, static_cast<uint32_t>(VLPostStringBlock::kFirstRecord));
        Put(VLPostStringBlock::kPending, 0);
    }

    // The next record's offset; a damaged value counts as a full block.
    uint32_t UsedEnd() const
    {
        const uint32_t used = Get(VLPostStringBlock::kUsedEnd);
        if (used < VLPostStringBlock::kFirstRecord || used > VLPostStringBlock::kSize || used % 4 != 0)
            return static_cast<uint32_t>(VLPostStringBlock::kSize);
        return used;
    }

    // Writes a record at `offset` (the used end) and counts it as pending.
    void WriteRecord(uint32_t offset, int type, uint32_t kind, const VLString& payload)
    {
        const uint32_t size = static_cast<uint32_t>(VLPostStringBlock::RecordSize(payload.GetLength()));
        Put(offset, size);
        Put(offset + 4, static_cast<uint32_t>(type));
        Put(offset + 8, kind);
        Put(offset + 12, static_cast<uint32_t>(payload.GetLength()));
        std::memset(m_data + offset + VLPostStringBlock::kRecordHeader, 0, size - VLPostStringBlock::kRecordHeader);
        std::memcpy(m_data + offset + VLPostStringBlock::kRecordHeader, payload.GetString(),
                    payload.GetLength() * sizeof(wchar_t));
        Put(VLPostStringBlock::kUsedEnd, offset + size);
        Put(VLPostStringBlock::kPending, Get(VLPostStringBlock::kPending) + 1);
    }

    // Undoes the last WriteRecord (its message could not be posted).
    void TakeBackRecord(uint32_t offset)
    {
        Put(VLPostStringBlock::kUsedEnd, offset);
        const uint32_t pending = Get(VLPostStringBlock::kPending);
        Put(VLPostStringBlock::kPending, pending > 0 ? pending - 1 : 0);
    }

    // Reads the unread record at `offset`: false when there is none that
    // lies wholly in the used part.
    bool ReadRecord(size_t offset, int& type, uint32_t& kind, VLString& payload) const
    {
        const uint32_t used = UsedEnd();
        if (offset < VLPostStringBlock::kFirstRecord || offset % 4 != 0 ||
            offset + VLPostStringBlock::kRecordHeader > used)
            return false;
        const uint32_t size = Get(offset);
        const uint32_t units = Get(offset + 12);
        kind = Get(offset + 8);
        if (kind == kReadKind || units > (VLPostStringBlock::kSize / sizeof(wchar_t)) ||
            size != VLPostStringBlock::RecordSize(static_cast<int>(units)) || offset + size > used)
            return false;
        type = static_cast<int>(Get(offset + 4));
        payload = VLString(reinterpret_cast<const wchar_t*>(m_data + offset + VLPostStringBlock::kRecordHeader),
                           static_cast<int>(units));
        return true;
    }

    // Marks the record read; once none is pending the whole block is free again.
    void MarkRead(size_t offset)
    {
        Put(offset + 8, kReadKind);
        const uint32_t pending = Get(VLPostStringBlock::kPending);
        if (pending <= 1) {
            Put(VLPostStringBlock::kPending, 0);
            Put(VLPostStringBlock::kUsedEnd, static_cast<uint32_t>(VLPostStringBlock::kFirstRecord));
        } else {
            Put(VLPostStringBlock::kPending, pending - 1);
        }
    }

private:
    uint32_t Get(size_t offset) const
    {
        uint32_t value = 0;
        std::memcpy(&value, m_data + offset, sizeof value);
        return value;
    }
    void Put(size_t offset, uint32_t value) { std::memcpy(m_data + offset, &value, sizeof value); }

    unsigned char* m_data;
};
