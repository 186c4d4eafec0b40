/*
 * Decides whether the uninstaller may delete a folder. It refuses empty text, a bare drive, a
 * non-absolute path, and the root of a drive or share. It accepts a folder only when its canonical
 * form equals the canonical recorded folder, case ignored. VLUninstallFolderText gives the log
 * wording for each result.
 */
#include "UninstallFolderRule.h"

#include "VLPath.h"

namespace {

bool IsDriveOnly(const VLString& path)
{
    return path.GetLength() == 2 && path[1] == L':';
}

// "X:\" or "\\server\share\": nothing left once the trailing backslash goes
// past the first level.
bool IsRoot(const VLString& folder)
{
    if (folder.GetLength() == 3 && folder[1] == L':')
        return true;
    if (!folder.StartsWith(L"\\\\"))
        return false;
    // "\\server" has no share and counts as a root. "\\server\share\" ends at its share and counts
    // as a root. "\\server\share\App\" does not.
    int serverEnd = folder.Find(L'\\', 2);
    if (serverEnd < 0)
        return true;
    int shareEnd = folder.Find(L'\\', serverEnd + 1);
    return shareEnd < 0 || shareEnd == folder.GetLength() - 1;
}

VLString Canonical(const VLString& path)
{
    VLString text = path;
    text.Trim();
    return VLPath::AddTrailingBackslash(VLPath::ResolveDots(text));
}

}  // namespace

EUninstallFolder VLCheckUninstallFolder(const VLString& folderIn, const VLString& recordedIn)
{
    VLString trimmed = folderIn;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return EUninstallFolder::kEmpty;
    // This check comes before the absolute-path test, so "C:" and "C:\" are reported as a drive
    // root rather than as not absolute.
    if (IsDriveOnly(VLPath::RemoveTrailingBackslash(trimmed)))
        return EUninstallFolder::kDriveRoot;
    if (!VLPath::IsValidAbsolutePath(trimmed))
        return EUninstallFolder::kNotAbsolute;
    // The comparison and the root check use the form with dots resolved and a trailing backslash,
    // so a path containing ".." is judged by where it leads.
    const VLString folder = Canonical(trimmed);
    if (IsRoot(folder))
        return EUninstallFolder::kDriveRoot;
    VLString recorded = recordedIn;
    recorded.Trim();
    // An empty or non-absolute record never matches, so an uninstall without a record deletes no
    // folder.
    if (recorded.IsEmpty() || !VLPath::IsValidAbsolutePath(recorded))
        return EUninstallFolder::kNotRecorded;
    return folder.EqualsNoCase(Canonical(recorded)) ? EUninstallFolder::kAccepted : EUninstallFolder::kNotRecorded;
}

const wchar_t* VLUninstallFolderText(EUninstallFolder check)
{
    switch (check) {
    case EUninstallFolder::kAccepted:
        return L"accepted";
    case EUninstallFolder::kEmpty:
        return L"no folder";
    case EUninstallFolder::kNotAbsolute:
        return L"not a full path";
    case EUninstallFolder::kDriveRoot:
        return L"the root of a drive or share";
    case EUninstallFolder::kNotRecorded:
        return L"not the recorded program folder";
    }
    // Reached only for a value outside the enumeration's named cases.
    return L"refused";
}
