#pragma once
// The cleaning step of the copy ("Cleaning installation directory..."):
// removes the files, folders and settings that earlier versions left and
// this one no longer uses, and resets what a previous run left for the
// completion program. Everything is best effort and nothing is reported.

#include "EngineContext.h"

class CInstallCleaning {
public:
    explicit CInstallCleaning(CInstallContext& context) : m_context(context) {}

    // In order: the fixed list of obsolete entries, the settings store, the
    // data and skin folders, the previous run's deferred state, and the
    // configuration's "/*/Product/ObsoleteFiles". Without a destination it
    // touches no file.
    void Run();

    // Deletes one file, first unregistering it (32-bit RegSvr32 "/u") when
    // asked and its path names a registrable file; a failed unregistration
    // does not keep the file. A file that cannot be deleted (in use) is
    // appended to the pending-install list as "<path>|_DELETEFILE" for the
    // completion program. A missing file counts as removed; a folder is no
    // file and stays. True when the file is gone or its deletion deferred.
    bool RemoveFile(const VLString& path, bool unregisterFirst);
    // Deletes a folder with everything in it. A folder that is a link
    // (junction) is removed as a link, never followed. True when it is gone.
    static bool RemoveFolder(const VLString& folder);

private:
    // A folder of the installation goes out of the way rather than away:
    // the journal puts it back when the run fails and deletes it when the
    // run completes. One that cannot be moved (in use) is deleted.
    void SetAsideFolder(const VLString& folder);
    void RemoveFixedEntries();
    void RemoveDataFolders();
    void ResetDeferredState();
    void RemoveConfiguredFiles();

    CInstallContext& m_context;
};
