#pragma once
// The receiving end of CPostString: a program that wants texts from other
// processes opens its block once, before its window can be found, and hands
// every message VLPostStringBlock::kMessage (34768) to Receive.

#include "CPostString.h"
#include "VLNamedLock.h"
#include "VLSharedMemory.h"

#include <memory>

class CPostStringReceiver {
public:
    CPostStringReceiver() = default;
    CPostStringReceiver(const CPostStringReceiver&) = delete;
    CPostStringReceiver& operator=(const CPostStringReceiver&) = delete;

    // Makes the block named `target`, empty, and keeps it while the object
    // lives. False when it cannot be made or another receiver has it.
    [[nodiscard]] bool Open(const VLString& target);
    bool IsOpen() const { return m_block.IsOpen(); }

    // Reads the text the message's LPARAM points at, from the block or from
    // the sender's temporary file (which is then deleted). False for a
    // message that points at no unread record (a stale or forged one), or a
    // file that cannot be read or is not the sender's.
    bool Receive(WPARAM wParam, LPARAM lParam, int& type, VLString& text);

    static constexpr DWORD kLockWaitMs = 5000;
    // Longest text taken from a file, in UTF-16 units.
    static constexpr LONGLONG kMaxFileUnits = 64LL * 1024 * 1024;

private:
    VLSharedMemory m_block;
    std::unique_ptr<VLNamedLock> m_lock;
};
