#pragma once
// The "REGISTRY" command's parameter: "root|key|value name|data", written as
// one text value.

#include "VLString.h"

#include <windows.h>

struct PackageRegistryValue {
    HKEY Root = HKEY_CURRENT_USER;
    VLString Key;
    VLString Name;  // empty: the key's default value
    VLString Data;
};

// "[NameWithVersion]" becomes productName; "[PROGRAMPATH]" and
// "<PROGRAMPATH>" in the data become programFolder without its trailing
// backslash. Any root other than the five "HKEY_..." names is
// HKEY_CURRENT_USER. False (nothing to write) with fewer than four fields.
// A "|" inside the data stays part of it.
bool ParsePackageRegistryValue(const VLString& parameter, const VLString& productName, const VLString& programFolder,
                               PackageRegistryValue& value);

// Creates or opens the key and writes the text; false when either fails.
bool WritePackageRegistryValue(const PackageRegistryValue& value);
