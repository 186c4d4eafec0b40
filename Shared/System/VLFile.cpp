/*
 * Wraps one Win32 file handle. Open closes any earlier handle, then maps the class's mode, share
 * and flag constants to CreateFileW values. Read, Write, Seek and GetSize fail when no file is
 * open.
 */
#include "VLFile.h"

#include "VLPath.h"

bool VLFile::Open(const VLString& path, bool read, bool write, int mode, int share, int flags)
{
    Close();
    // With both flags false the access mask is 0, which CreateFileW accepts for querying
    // attributes only.
    DWORD access = (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
    DWORD shareMode = ((share & kShareRead) ? FILE_SHARE_READ : 0) | ((share & kShareWrite) ? FILE_SHARE_WRITE : 0) |
                      ((share & kShareDelete) ? FILE_SHARE_DELETE : 0);
    DWORD creation;
    switch (mode) {
    case kCreateAlways:
        creation = CREATE_ALWAYS;
        break;
    case kCreateNew:
        creation = CREATE_NEW;
        break;
    case kOpenAlways:
        creation = OPEN_ALWAYS;
        break;
    case kTruncateExisting:
        creation = TRUNCATE_EXISTING;
        break;
    // Any unknown mode value falls back to opening an existing file only.
    default:
        creation = OPEN_EXISTING;
        break;
    }
    DWORD attributes = FILE_ATTRIBUTE_NORMAL | ((flags & kSequentialScan) ? FILE_FLAG_SEQUENTIAL_SCAN : 0) |
                       ((flags & kRandomAccess) ? FILE_FLAG_RANDOM_ACCESS : 0) |
                       ((flags & kDeleteOnClose) ? FILE_FLAG_DELETE_ON_CLOSE : 0);
    VLString systemPath = VLPath::ToSystemPath(path);
    m_file.Reset(::CreateFileW(systemPath, access, shareMode, nullptr, creation, attributes, nullptr));
    return m_file.IsValid();
}

bool VLFile::Read(void* buffer, DWORD size, DWORD* done)
{
    DWORD count = 0;
    // count stays 0 when no file is open, so *done is 0 on that failure too.
    bool ok = IsOpen() && ::ReadFile(m_file.Get(), buffer, size, &count, nullptr);
    if (done)
        *done = count;
    return ok;
}

bool VLFile::Write(const void* data, DWORD size, DWORD* done)
{
    DWORD count = 0;
    bool ok = IsOpen() && ::WriteFile(m_file.Get(), data, size, &count, nullptr);
    if (done)
        *done = count;
    return ok;
}

bool VLFile::Seek(LONGLONG distance, DWORD method, ULONGLONG* position)
{
    LARGE_INTEGER move, result;
    move.QuadPart = distance;
    // method is passed straight to SetFilePointerEx (FILE_BEGIN, FILE_CURRENT or FILE_END).
    if (!IsOpen() || !::SetFilePointerEx(m_file.Get(), move, &result, method))
        return false;
    if (position)
        *position = static_cast<ULONGLONG>(result.QuadPart);
    return true;
}

LONGLONG VLFile::GetSize() const
{
    LARGE_INTEGER size;
    // -1 means no open file or a failed query, distinct from an empty file's 0.
    if (!IsOpen() || !::GetFileSizeEx(m_file.Get(), &size))
        return -1;
    return size.QuadPart;
}
