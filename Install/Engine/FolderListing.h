#pragma once
// The attributes of the files in one destination folder, read with one
// FindFirstFile pass instead of one query per file: under Wine every file
// call is a round trip to the server. Only the placer's own folder copy uses
// it, between its own changes; whatever it cannot vouch for is asked of the
// system again.

#include "VLString.h"

#include <windows.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

class CFolderListing {
public:
    // The attributes of path as GetFileAttributesW gives them
    // (INVALID_FILE_ATTRIBUTES when it does not exist). The first path of a
    // folder lists that folder; a folder that cannot be listed, or any
    // other folder than the last, is asked per file.
    DWORD Attributes(const VLString& path);
    // Whether path is known to be missing without asking the system.
    bool KnownMissing(const VLString& path);
    // path was changed (copied, deleted, failed half way): asked anew.
    void Forget(const VLString& path);
    // Something else may have written anywhere: everything is asked anew.
    void Clear();

private:
    // Lists the folder of path unless it is the one listed; false when the
    // folder cannot be listed (its files are then asked one by one).
    bool Visit(const VLString& path, std::wstring& key);

    std::wstring m_folder;  // upper case, with trailing backslash
    bool m_listed = false;
    std::unordered_map<std::wstring, DWORD> m_files;  // upper-case name -> attributes
    std::unordered_set<std::wstring> m_changed;       // names to ask the system for
};
