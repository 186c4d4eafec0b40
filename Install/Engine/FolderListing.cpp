/*
 * Caches one folder's file attributes under upper-cased names. A path from another folder makes
 * Visit relist and replace the cache; Attributes and KnownMissing answer from it, but names given
 * to Forget and folders that would not list go to the system. Clear forces a fresh listing.
 */
#include "FolderListing.h"

#include "VLFileSystem.h"
#include "VLHandle.h"
#include "VLPath.h"

namespace {

// The case-insensitive comparison the file system makes: the Unicode upper
// case of each character, independent of the user's locale.
std::wstring UpperCase(const wchar_t* text, size_t length)
{
    std::wstring upper(text, length);
    if (!upper.empty())
        ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

}  // namespace

bool CFolderListing::Visit(const VLString& path, std::wstring& key)
{
    int slash = path.ReverseFind(L'\\');
    if (slash < 0)
        return false;
    const wchar_t* text = path;
    std::wstring folder = UpperCase(text, static_cast<size_t>(slash) + 1);
    key = UpperCase(text + slash + 1, static_cast<size_t>(path.GetLength() - slash - 1));
    if (folder == m_folder)
        return m_listed;
    m_folder = folder;
    m_files.clear();
    m_changed.clear();
    WIN32_FIND_DATAW data;
    VLString pattern = VLPath::ToSystemPath(path.Left(slash + 1) + L"*");
    VLUniqueFind find(
        ::FindFirstFileExW(pattern, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    // Only a folder that lists (even empty) proves its files missing.
    m_listed = find.IsValid() || ::GetLastError() == ERROR_FILE_NOT_FOUND;
    if (!find)
        return m_listed;
    do {
        if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0)
            continue;
        m_files[UpperCase(data.cFileName, wcslen(data.cFileName))] = data.dwFileAttributes;
    } while (::FindNextFileW(find.Get(), &data));
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        m_listed = false;  // a listing cut short proves nothing
    return m_listed;
}

DWORD CFolderListing::Attributes(const VLString& path)
{
    std::wstring key;
    // Names marked by Forget bypass the cache even in a listed folder.
    if (!Visit(path, key) || m_changed.count(key))
        return VLFileSystem::GetAttributes(path);
    auto found = m_files.find(key);
    return found == m_files.end() ? INVALID_FILE_ATTRIBUTES : found->second;
}

bool CFolderListing::KnownMissing(const VLString& path)
{
    std::wstring key;
    // Only a complete listing that lacks a name not passed to Forget proves it missing.
    return Visit(path, key) && !m_changed.count(key) && !m_files.count(key);
}

void CFolderListing::Forget(const VLString& path)
{
    std::wstring key;
    if (Visit(path, key))
        m_changed.insert(key);
}

void CFolderListing::Clear()
{
    m_folder.clear();
    m_listed = false;
    m_files.clear();
    m_changed.clear();
}
