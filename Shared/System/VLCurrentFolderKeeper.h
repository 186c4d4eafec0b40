#pragma once
// Puts the process's current folder back when it goes out of scope: code that
// loads modules relative to the current folder changes it for a while.

#include <windows.h>

#include <vector>

#include "VLPath.h"

class VLCurrentFolderKeeper {
public:
    VLCurrentFolderKeeper() : m_saved(VLPath::kPathBufferSize)
    {
        DWORD length = ::GetCurrentDirectoryW(VLPath::kPathBufferSize, m_saved.data());
        m_valid = length > 0 && length < static_cast<DWORD>(VLPath::kPathBufferSize);
    }
    ~VLCurrentFolderKeeper()
    {
        if (m_valid)
            ::SetCurrentDirectoryW(m_saved.data());
    }
    VLCurrentFolderKeeper(const VLCurrentFolderKeeper&) = delete;
    VLCurrentFolderKeeper& operator=(const VLCurrentFolderKeeper&) = delete;

private:
    std::vector<wchar_t> m_saved;
    bool m_valid = false;
};
