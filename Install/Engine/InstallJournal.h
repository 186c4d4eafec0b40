#pragma once
// What one install run created, and the first failure that ends it. The
// placer notes every file and folder it makes that was not there before;
// when the run fails or the user gives up, Rollback removes them again (the
// newest first), so a failed install leaves no half-copied product behind.
// Files that existed before the run and were overwritten cannot be brought
// back and stay as the copy left them.

#include "VLString.h"
#include "VLStringArray.h"

#include <windows.h>

#include <functional>
#include <vector>

// Why an install failed: the file concerned, the Windows error and a text
// for the log and the box.
struct CInstallFailure {
    VLString Path;
    DWORD Error = ERROR_SUCCESS;
    VLString Text;
};

class CInstallJournal {
public:
    // A file this run created (it did not exist before the copy).
    void NoteCreatedFile(const VLString& path);
    // Creates folder and its missing parents; the ones that were missing are
    // noted. False when the folder cannot be made.
    bool CreateFolder(const VLString& folder);

    // A folder of an earlier installation that the run moved to heldAt
    // instead of deleting it, so that a failed run can put it back.
    void NoteSetAside(const VLString& folder, const VLString& heldAt);
    // A change outside the files (settings values of the earlier
    // installation removed) and how a failed run puts it back.
    void NoteUndo(std::function<void()> undo);
    // The run is complete: the folders set aside are deleted and the noted
    // changes stay.
    void DiscardSetAside();

    // The first failure is kept; later ones only go to the log.
    void Fail(const VLString& path, DWORD error, const VLString& text);
    bool HasFailed() const { return m_failed; }
    // A step the run goes on without failed (the bundled media): the run is
    // not failed by it. What it created stays noted.
    void ForgiveFailure()
    {
        m_failed = false;
        m_failure = CInstallFailure();
    }
    const CInstallFailure& GetFailure() const { return m_failure; }

    // Deletes the noted files (newest first), then the noted folders that are
    // empty, deepest first, then moves the folders set aside back and undoes
    // the noted changes (newest first). Returns the number of files deleted.
    int Rollback();

    const VLStringArray& GetCreatedFiles() const { return m_files; }
    const VLStringArray& GetCreatedFolders() const { return m_folders; }

private:
    VLStringArray m_files;
    VLStringArray m_folders;
    VLStringArray m_setAside;  // pairs: the folder, then where it is held
    std::vector<std::function<void()>> m_undo;
    CInstallFailure m_failure;
    bool m_failed = false;
};

// "There is not enough space on the disk." and the like; the number alone
// when Windows has no text for it.
VLString VLSystemErrorText(DWORD error);
