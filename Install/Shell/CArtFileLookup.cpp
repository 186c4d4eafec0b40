/*
 * Resolves art and resource file names against an ordered list of data folders. Find and
 * FindResourceFile share FindIn, each passing its own custom and default subfolder pair.
 * ForProduct builds the usual two-folder list.
 */
#include "CArtFileLookup.h"

#include <windows.h>

#include <utility>

#include "VLPath.h"

namespace {

bool IsFile(const VLString& path)
{
    // The long path rule is applied before asking, and a folder with the same name does not count
    // as a file.
    DWORD attributes = ::GetFileAttributesW(VLPath::ApplyLongPathRule(path).GetString());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CArtFileLookup::CArtFileLookup(VLStringArray dataFolders)
{
    // Each folder goes through AddDataFolder, so empty ones are skipped and backslashes added.
    for (int i = 0; i < dataFolders.GetCount(); ++i)
        AddDataFolder(dataFolders[i]);
}

void CArtFileLookup::AddDataFolder(const VLString& folder)
{
    if (folder.IsEmpty())
        return;
    m_folders.Add(VLPath::AddTrailingBackslash(folder));
}

VLString CArtFileLookup::Find(const VLString& name) const
{
    return FindIn(L"Custom Art\\", L"Default Art\\", name);
}

VLString CArtFileLookup::FindResourceFile(const VLString& name) const
{
    return FindIn(L"Custom Resources\\", L"Default Resources\\", name);
}

VLString CArtFileLookup::FindIn(const wchar_t* customFolder, const wchar_t* defaultFolder, const VLString& name) const
{
    if (name.IsEmpty())
        return VLString();
    const wchar_t* const kinds[] = {customFolder, defaultFolder};
    // Data folders form the outer loop. With folders A and B, "x.ico" is tried in A\Custom Art,
    // A\Default Art, B\Custom Art and then B\Default Art, so A's default beats B's custom.
    for (int i = 0; i < m_folders.GetCount(); ++i) {
        for (const wchar_t* kind : kinds) {
            VLString path = m_folders[i];
            path += kind;
            path += name;
            if (IsFile(path))
                return path;
        }
    }
    return VLString();
}

CArtFileLookup CArtFileLookup::ForProduct(const VLString& programFolder, const VLString& installerFolder)
{
    CArtFileLookup lookup;
    // An empty folder is skipped here, otherwise a bare relative "Data\" would be added.
    if (!programFolder.IsEmpty()) {
        lookup.AddDataFolder(VLPath::AddTrailingBackslash(programFolder) + L"Data\\");
    }
    if (!installerFolder.IsEmpty()) {
        lookup.AddDataFolder(VLPath::AddTrailingBackslash(installerFolder) + L"Quenbox\\Data\\");
    }
    return lookup;
}
