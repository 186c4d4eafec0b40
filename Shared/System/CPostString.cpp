#include "CPostString.h"

#include "CPostStringBlockAccess.h"
#include "VLFile.h"
#include "VLFolders.h"
#include "VLLog.h"
#include "VLNamedLock.h"
#include "VLSharedMemory.h"

#include <cstring>

namespace VLPostStringBlock {

const wchar_t kFilePrefix[] = L"VPS";

VLString LockName(const VLString& target)
{
    return L"Post String Lock - " + target;
}

}  // namespace VLPostStringBlock

using namespace VLPostStringBlock;

namespace {

const wchar_t kTag[] = L"CPostString::Post";
constexpr int kLoggedUnits = 1024;  // a 64 KB command line is not worth a 64 KB log line

VLString ForLog(const VLString& text)
{
    if (text.GetLength() <= kLoggedUnits)
        return text;
    return VLString::Format(L"%s... (%d units)", text.Left(kLoggedUnits), text.GetLength());
}

// Writes the text's UTF-16 units into a new temporary file; its path, or
// empty when it cannot be written (nothing is left behind then).
VLString WriteTextFile(const VLString& text)
{
    wchar_t path[MAX_PATH + 1] = {};
    const VLString folder = VLFolders::GetTempFolder();
    if (::GetTempFileNameW(folder, kFilePrefix, 0, path) == 0)
        return VLString();
    VLFile file;
    const DWORD size = static_cast<DWORD>(text.GetLength()) * sizeof(wchar_t);
    DWORD done = 0;
    bool written = file.Open(path, false, true, VLFile::kCreateAlways, 0) &&
                   (size == 0 || (file.Write(text.GetString(), size, &done) && done == size));
    file.Close();
    if (!written) {
        ::DeleteFileW(path);
        return VLString();
    }
    return path;
}

}  // namespace

bool CPostString::Post(HWND window, int type, const VLString& text)
{
    VLLog::WriteFormat(kTag, L"Sending <%s>, type %d to %x", ForLog(text), type,
                       static_cast<int64_t>(reinterpret_cast<uintptr_t>(window)));
    VLNamedLock lock(LockName(m_target));
    if (!lock.Lock(kLockWaitMs)) {
        VLLog::WriteFormat(kTag, L"The lock '%s' was not taken", lock.GetName());
        return false;
    }
    VLSharedMemory memory;
    if (!memory.OpenExisting(m_target, kSize) || !CPostStringBlockAccess(memory.GetData()).HasMarker()) {
        VLLog::WriteFormat(kTag, L"No receiver block '%s'", m_target);
        return false;
    }
    CPostStringBlockAccess block(memory.GetData());
    const uint32_t offset = block.UsedEnd();

    VLString payload = text;
    uint32_t kind = kText;
    VLString file;
    if (offset + RecordSize(text.GetLength()) > kSize) {
        VLLog::Write(kTag, L"Using file to send string");
        file = WriteTextFile(text);
        if (file.IsEmpty()) {
            VLLog::WriteFormat(kTag, L"The temporary file was not written (error %d)",
                               static_cast<int>(::GetLastError()));
            return false;
        }
        payload = file;
        kind = kFile;
        if (offset + RecordSize(payload.GetLength()) > kSize) {
            // Not even the path fits: the receiver has not read what came before.
            ::DeleteFileW(file);
            VLLog::Write(kTag, L"The receiver's block is full");
            return false;
        }
    }
    block.WriteRecord(offset, type, kind, payload);
    const WPARAM wParam = ::GetCurrentProcessId();
    const LPARAM lParam = static_cast<LPARAM>(offset);
    if (!::PostMessageW(window, kMessage, wParam, lParam)) {
        const DWORD error = ::GetLastError();
        block.TakeBackRecord(offset);
        if (!file.IsEmpty())
            ::DeleteFileW(file);
        VLLog::WriteFormat(kTag, L"PostMessage failed (error %d)", static_cast<int>(error));
        return false;
    }
    VLLog::WriteFormat(kTag, L"Actual message, type %d, WParam %x, LParam %x, Window %x", type,
                       static_cast<int64_t>(wParam), static_cast<int64_t>(lParam),
                       static_cast<int64_t>(reinterpret_cast<uintptr_t>(window)));
    return true;
}
