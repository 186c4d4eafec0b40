#pragma once
// Hands a text to a window of another process. The receiver owns a shared
// block named after the target; a sender takes the named lock
// "Post String Lock - <target>", puts the text into the block's free part
// (or, when it does not fit, into a temporary file whose path goes into the
// block), and posts message 34768 to the receiving window: WPARAM is the
// sender's process id, LPARAM the offset of the text's record in the block.
// The receiver (CPostStringReceiver) reads it under the same lock.
//
// Block layout, little-endian:
//   0   "VLPS"
//   4   uint32 layout version (1)
//   8   uint32 end of the used part (the next record goes here)
//   12  uint32 records posted and not yet read
//   16  reserved up to kFirstRecord
//   records, each at a 4-byte boundary:
//     0  uint32 record size in bytes (header, text and padding)
//     4  int32  type (the caller's)
//     8  uint32 kind: 0 the text follows, 1 the path of a file holding it
//     12 uint32 length of what follows, in UTF-16 units
//     16 the UTF-16 units (no terminating 0)
// The temporary file holds the text's UTF-16 units, without a byte-order
// mark; the receiver deletes it once read.

#include "VLString.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace VLPostStringBlock {

constexpr UINT kMessage = 34768;  // 0x87D0
constexpr size_t kSize = 16384;
constexpr uint32_t kVersion = 1;
constexpr size_t kFirstRecord = 32;
constexpr size_t kRecordHeader = 16;

enum Offset : size_t {
    kMarker = 0,
    kLayoutVersion = 4,
    kUsedEnd = 8,
    kPending = 12,
};
enum Kind : uint32_t {
    kText = 0,
    kFile = 1,
};

// "Post String Lock - " + target.
VLString LockName(const VLString& target);
// Temporary files are made with this prefix (GetTempFileNameW), and only
// such files are read and deleted by a receiver.
extern const wchar_t kFilePrefix[];  // "VPS"

}  // namespace VLPostStringBlock

class CPostString {
public:
    // `target` names the receiver's block (its process record's name and
    // " FC_IPC" for the product's main program).
    explicit CPostString(const VLString& target) : m_target(target) {}

    // Sends `text` with `type` to `window`. False when the receiver has no
    // block (not started yet, or not listening), the lock is not taken in
    // time, the text cannot be written, or the message cannot be posted;
    // nothing is left in the block or on disk then.
    bool Post(HWND window, int type, const VLString& text);

    const VLString& GetTarget() const { return m_target; }

    static constexpr DWORD kLockWaitMs = 5000;

private:
    VLString m_target;
};
