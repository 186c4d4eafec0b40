/*
 * Opens a local file read-only for sequential reading, honouring RANGE_START by seeking before the
 * first Read, and serves its bytes through Read. Open must succeed before Read returns data.
 */
#include "FileReader.h"

#include "VLPath.h"

bool CFileReader::Open()
{
    m_file.Reset();
    m_size = -1;
    if (IsStopped())
        return false;
    SetValue(L"Location", m_path);
    VLString systemPath = VLPath::ToSystemPath(VLString(m_path.c_str()));
    m_file.Reset(::CreateFileW(systemPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!m_file)
        return false;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_file.Get(), &size)) {
        m_file.Reset();
        return false;
    }
    LONGLONG start = GetRangeStart();
    // A start at or past the end of the file is ignored, and the whole file is served with no 206.
    // For example, start 1000 in a 1000-byte file reads from 0, while start 400 reads from 400
    // with size 600.
    if (start > 0 && start < size.QuadPart) {
        LARGE_INTEGER to;
        to.QuadPart = start;
        if (!::SetFilePointerEx(m_file.Get(), to, nullptr, FILE_BEGIN)) {
            m_file.Reset();
            return false;
        }
        SetValue(L"StatusCode", L"206");
        m_size = size.QuadPart - start;
    } else {
        m_size = size.QuadPart;
    }
    return true;
}

int CFileReader::Read(void* buffer, int size)
{
    if (IsStopped() || !m_file || size < 0)
        return -1;
    DWORD done = 0;
    // A zero count from ReadFile is the end of the file.
    if (!::ReadFile(m_file.Get(), buffer, static_cast<DWORD>(size), &done, nullptr))
        return -1;
    return static_cast<int>(done);
}
