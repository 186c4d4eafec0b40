#pragma once
// Removing the installed program: the program folder's files and folders,
// and the shell links that point into it.

#include "VLString.h"

struct CFileRemoval {
    int deleted = 0;    // files and folders gone now
    int scheduled = 0;  // in use: deleted at the next restart
    int failed = 0;     // neither deleted nor scheduled
    VLString firstFailure;
};

// Deletes everything in `folder` and the folder itself. A file or folder
// that cannot be deleted now (a program holds it) is scheduled for deletion
// at the next restart (MoveFileEx, MOVEFILE_DELAY_UNTIL_REBOOT), files before
// their folders. Junctions and symbolic links are removed as links and
// never followed. The caller checks the folder first (VLCheckUninstallFolder).
void VLRemoveProgramFolder(const VLString& folder, CFileRemoval& result);

// Moves the running program out of the folder it is about to delete, into
// `tempFolder`, and schedules the moved file for deletion at the next
// restart; a running program can be moved on its volume but not deleted.
// False when it is not inside `folder` or could not be moved (the folder
// removal then schedules it).
bool VLMoveRunningProgramAway(const VLString& programPath, const VLString& folder, const VLString& tempFolder);

// Deletes the shell links (*.lnk) in `linkFolder` whose target lies in
// `programFolder`, and `linkFolder` itself when that leaves it empty and
// `removeEmptyFolder` is set. Returns how many links went. COM must be
// initialised on the thread.
int VLRemoveLinksInto(const VLString& linkFolder, const VLString& programFolder, bool removeEmptyFolder);
