/*
 * Opens a fresh post-string block as the receiver and turns each posted message into a text.
 * Receive treats the LPARAM as a record offset in the block, and reads and marks the record under
 * the named lock. A text record's payload is the text itself. For a file record, the payload is
 * the path of a sender temporary file, which is read and then deleted. Open must succeed first;
 * until it does, Receive has no block or lock and returns false.
 */
#include "CPostStringReceiver.h"

#include "CPostStringBlockAccess.h"
#include "VLFile.h"
#include "VLPath.h"

using namespace VLPostStringBlock;

namespace {

// Only a file the sender made ("VPS*.tmp") is read and deleted: the path
// comes from a block any process of the session may write.
bool IsSenderFile(const VLString& path)
{
    const VLString name = VLPath::GetFileName(path);
    return VLPath::IsValidAbsolutePath(path) && name.StartsWith(kFilePrefix, false) && name.EndsWith(L".tmp", false);
}

bool ReadTextFile(const VLString& path, VLString& text)
{
    VLFile file;
    if (!file.Open(path, true, false, VLFile::kOpenExisting, VLFile::kShareRead))
        return false;
    // An odd byte count cannot be whole UTF-16 units (10 bytes give 5 units), and anything above
    // kMaxFileUnits is refused before the buffer is sized.
    const LONGLONG size = file.GetSize();
    if (size < 0 || size % 2 != 0 || size / 2 > CPostStringReceiver::kMaxFileUnits)
        return false;
    const int units = static_cast<int>(size / 2);
    wchar_t* buffer = text.GetBuffer(units, true, false);
    DWORD done = 0;
    // An empty file reads nothing and yields an empty text; otherwise the read must fill the whole
    // buffer, and on failure the buffer is released at length 0.
    const bool read = units == 0 || (file.Read(buffer, static_cast<DWORD>(size), &done) && done == size);
    text.ReleaseBuffer(read ? units : 0);
    return read;
}

}  // namespace

bool CPostStringReceiver::Open(const VLString& target)
{
    // Drops any earlier lock first, so a failed Open leaves Receive refusing every message.
    m_lock.reset();
    if (!m_block.Open(target, kSize))
        return false;
    // A block that already existed is held by another receiver: it is closed and refused, never
    // reinitialised.
    if (m_block.Existed()) {
        m_block.Close();
        return false;
    }
    CPostStringBlockAccess(m_block.GetData()).Initialize();
    m_lock = std::make_unique<VLNamedLock>(LockName(target));
    return true;
}

bool CPostStringReceiver::Receive(WPARAM, LPARAM lParam, int& type, VLString& text)
{
    if (!m_block.IsOpen() || !m_lock || !m_lock->Lock(kLockWaitMs))
        return false;
    CPostStringBlockAccess block(m_block.GetData());
    const size_t offset = static_cast<size_t>(lParam);
    uint32_t kind = kText;
    VLString payload;
    // A negative LPARAM cannot be an offset; ReadRecord rejects any other offset that is not at an
    // unread record lying wholly in the used part.
    bool received = lParam >= 0 && block.ReadRecord(offset, type, kind, payload);
    if (received) {
        // Marked read before the kind is checked, so a record of an unknown kind is consumed too
        // and a repeat of its message fails.
        block.MarkRead(offset);
        if (kind == kFile) {
            received = IsSenderFile(payload) && ReadTextFile(payload, text);
            // The file is deleted even when reading it failed, but only when its name passes the
            // sender check.
            if (IsSenderFile(payload))
                ::DeleteFileW(payload);
        } else {
            received = kind == kText;
            text = payload;
        }
    }
    m_lock->Unlock();
    return received;
}
