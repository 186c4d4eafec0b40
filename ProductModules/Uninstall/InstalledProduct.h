#pragma once
// What an installation recorded about itself, read back by the uninstaller:
// the installations record ("...\Installations\<name form 3>") and the
// uninstall entry it names. Removing them is the uninstaller's last step.

#include "VLString.h"

#include <windows.h>

struct CInstalledProduct {
    VLString recordName;       // name form 3: the installations record's key
    VLString uninstallKey;     // the uninstall entry's key name
    VLString recordPath;       // installations record "Path"
    VLString installLocation;  // uninstall entry "InstallLocation"
    bool hasRecord = false;
    bool hasUninstallEntry = false;

    // The program folder the records agree on: the record's path, else the
    // entry's location; empty when neither names one or the two differ.
    VLString RecordedProgramFolder() const;
};

// Reads the records of `recordName` below `root` (HKEY_LOCAL_MACHINE in the
// program). False when neither record exists; `product` is filled as far
// as they go.
bool VLReadInstalledProduct(HKEY root, const VLString& recordName, CInstalledProduct& product);

// Deletes the uninstall entry, the installations record and the list's
// pointer to it (the "Installations" key's unnamed value when it names this
// record). Missing keys count as removed; false when one could not be deleted.
bool VLRemoveInstalledProductRecords(HKEY root, const CInstalledProduct& product);
