/*
 * Wraps one named section in the paging file and one read-write view of it. Open and OpenExisting
 * each close what was open, get the mapping handle, then hand off to MapView. MapView records the
 * name, the size and whether the block already existed only once the view succeeds.
 */
#include "VLSharedMemory.h"

bool VLSharedMemory::Open(const wchar_t* name, size_t size)
{
    Close();
    if (name == nullptr || name[0] == 0 || size == 0)
        return false;
    const unsigned long long size64 = size;
    m_mapping.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                         static_cast<DWORD>(size64 >> 32), static_cast<DWORD>(size64 & 0xFFFFFFFFu),
                                         name));
    if (!m_mapping)
        return false;
    // GetLastError is read as an argument, before MapView makes calls that could overwrite it; a
    // create that found an existing section reports ERROR_ALREADY_EXISTS.
    return MapView(name, size, ::GetLastError() == ERROR_ALREADY_EXISTS);
}

bool VLSharedMemory::OpenExisting(const wchar_t* name, size_t size)
{
    Close();
    if (name == nullptr || name[0] == 0 || size == 0)
        return false;
    m_mapping.Reset(::OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name));
    if (!m_mapping)
        return false;
    return MapView(name, size, true);
}

bool VLSharedMemory::MapView(const wchar_t* name, size_t size, bool existed)
{
    m_view.Reset(::MapViewOfFile(m_mapping.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size));
    if (!m_view) {
        Close();
        return false;
    }
    m_existed = existed;
    m_name = name;
    m_size = size;
    return true;
}

void VLSharedMemory::Close()
{
    m_view.Reset();
    m_mapping.Reset();
    m_name.Empty();
    m_size = 0;
    m_existed = false;
}
