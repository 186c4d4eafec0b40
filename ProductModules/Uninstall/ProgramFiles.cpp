/*
 * Deletes a program folder tree, moves the running uninstaller out of it first, and removes
 * shortcuts whose targets lie inside it. Anything that cannot be deleted now is scheduled with
 * MoveFileEx's delay-until-reboot flag and an empty destination. Items that cannot be scheduled
 * either are counted as failed. Every outcome is tallied in the caller's CFileRemoval, which the
 * caller uses to decide whether the records may go.
 */
#include "ProgramFiles.h"

#include "VLDirectoryFinder.h"
#include "VLFileSystem.h"
#include "VLHandle.h"
#include "VLLog.h"
#include "VLPath.h"

#include <objidl.h>
#include <shlobj.h>

namespace {

bool IsInside(const VLString& path, const VLString& folder)
{
    const VLString f = VLPath::AddTrailingBackslash(folder);
    // Only paths strictly below the folder qualify, and the folder itself does not. "C:\P\a.exe"
    // is inside "C:\P"; "C:\Prog\a.exe" is not, thanks to the added backslash.
    return path.GetLength() > f.GetLength() && path.Left(f.GetLength()).CompareNoCase(f) == 0;
}

void ScheduleOrFail(const VLString& path, bool isFolder, CFileRemoval& result)
{
    // A folder is passed to the scheduled move without its trailing backslash.
    const VLString target = isFolder ? VLPath::RemoveTrailingBackslash(path) : path;
    if (VLFileSystem::MoveFileWithFlags(target, VLString(), MOVEFILE_DELAY_UNTIL_REBOOT)) {
        ++result.scheduled;
        VLLog::WriteFormat(L"Uninstall", L"In use, deleted at the next restart: %s", target);
        return;
    }
    ++result.failed;
    // Only the first failure is kept for the log; later ones are only counted.
    if (result.firstFailure.IsEmpty())
        result.firstFailure = target;
    VLLog::WriteFormat(L"Uninstall", L"Not deleted (error %d): %s", static_cast<int>(::GetLastError()), target);
}

}  // namespace

void VLRemoveProgramFolder(const VLString& folderIn, CFileRemoval& result)
{
    const VLString folder = VLPath::AddTrailingBackslash(folderIn);
    if (folder.IsEmpty() || !VLFileSystem::DirectoryExists(folder))
        return;
    VLDirectoryFinder finder(folder);
    while (finder.Next()) {
        const VLString path = finder.GetPath();
        // Real subfolders are emptied recursively, and each recursive call removes its own folder
        // last. Reparse points are not entered.
        if (finder.IsFolder() && !(finder.GetAttributes() & FILE_ATTRIBUTE_REPARSE_POINT)) {
            VLRemoveProgramFolder(path, result);
            continue;
        }
        // A link to a folder goes as the link; what it points to stays.
        bool gone = finder.IsFolder() ? VLFileSystem::RemoveFolder(path) : VLFileSystem::RemoveFile(path);
        if (gone)
            ++result.deleted;
        else
            ScheduleOrFail(path, finder.IsFolder(), result);
    }
    finder.Close();
    // The folder itself is removed after its contents. A folder still holding scheduled files is
    // scheduled too.
    if (VLFileSystem::RemoveFolder(folder))
        ++result.deleted;
    else
        ScheduleOrFail(folder, true, result);  // after its scheduled files, so it is empty by then
}

bool VLMoveRunningProgramAway(const VLString& programPath, const VLString& folder, const VLString& tempFolder)
{
    // Returns false without trying when the program is not below the folder or no temp folder is
    // given.
    if (!IsInside(programPath, folder) || tempFolder.IsEmpty())
        return false;
    // MakeUniqueFileName is asked for a free name built from the program's file name plus ".tmp",
    // so an earlier leftover is not overwritten.
    const VLString moved = VLFileSystem::MakeUniqueFileName(VLPath::AddTrailingBackslash(tempFolder) +
                                                            VLPath::GetFileName(programPath) + L".tmp");
    if (!VLFileSystem::MoveFileWithFlags(programPath, moved, 0)) {
        VLLog::WriteFormat(L"Uninstall", L"The uninstaller could not move out of the program folder (error %d)",
                           static_cast<int>(::GetLastError()));
        return false;
    }
    (void)VLFileSystem::MoveFileWithFlags(moved, VLString(), MOVEFILE_DELAY_UNTIL_REBOOT);
    VLLog::WriteFormat(L"Uninstall", L"The uninstaller moved itself to %s", moved);
    return true;
}

namespace {

// The target of a shell link; empty when it cannot be read.
VLString LinkTarget(const VLString& linkFile)
{
    VLComPtr<IShellLinkW> link;
    // This needs COM initialised on the calling thread. If it is not, this returns empty and the
    // shortcut is kept.
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())))
        return VLString();
    VLComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) || FAILED(file->Load(linkFile, STGM_READ)))
        return VLString();
    wchar_t target[VLPath::kPathBufferSize] = {};
    if (FAILED(link->GetPath(target, VLPath::kPathBufferSize, nullptr, SLGP_RAWPATH)))
        return VLString();
    return VLString(target);
}

}  // namespace

int VLRemoveLinksInto(const VLString& linkFolderIn, const VLString& programFolder, bool removeEmptyFolder)
{
    if (linkFolderIn.IsEmpty() || programFolder.IsEmpty())
        return 0;
    const VLString linkFolder = VLPath::AddTrailingBackslash(linkFolderIn);
    int removed = 0;
    VLDirectoryFinder finder(linkFolder);
    while (finder.Next()) {
        // Only ".lnk" files directly in the folder are examined; subfolders are not searched.
        if (finder.IsFolder() || !finder.GetName().EndsWith(L".lnk", false))
            continue;
        // An unreadable link gives an empty target, which is never inside, so the link stays.
        if (!IsInside(LinkTarget(finder.GetPath()), programFolder))
            continue;
        if (VLFileSystem::RemoveFile(finder.GetPath()))
            ++removed;
        else
            VLLog::WriteFormat(L"Uninstall", L"Shortcut not deleted (error %d): %s", static_cast<int>(::GetLastError()),
                               finder.GetPath());
    }
    finder.Close();
    // The link folder is deleted only when asked for and the check finds it empty, so shortcuts of
    // other programs keep it alive.
    if (removeEmptyFolder && VLFileSystem::IsDirectoryEmpty(linkFolder, true, false))
        VLFileSystem::DeleteDirectoryTree(linkFolder);
    return removed;
}
