#pragma once
// Which folder the uninstaller may delete: only the program folder the
// installation recorded, and never a folder whose loss would take more than
// the product with it.

#include "VLString.h"

enum class EUninstallFolder {
    kAccepted,
    kEmpty,        // no folder at all
    kNotAbsolute,  // relative, or not a path
    kDriveRoot,    // "C:", "C:\", "\\server\share\"
    kNotRecorded,  // not the folder the installation recorded (or none was recorded)
};

// `folder` is the one about to be deleted, `recordedFolder` the installation's
// record of it; both are compared after "." and ".." are resolved, without
// regard to case or a trailing backslash.
EUninstallFolder VLCheckUninstallFolder(const VLString& folder, const VLString& recordedFolder);
// For the log: "accepted", "empty", ...
const wchar_t* VLUninstallFolderText(EUninstallFolder check);
