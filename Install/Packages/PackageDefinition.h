#pragma once
// A package definition (".qbp") read into plain data: the current XML form
// (root "QBPF", version "2.0" or "2") or the older INI form.

#include "VLString.h"
#include "VLStringArray.h"

#include <vector>

struct PackageFileAction {
    VLString Command;
    VLString Param;
};

struct PackageFileEntry {
    VLString File;       // relative to the data folder, "*.*", or an address
    bool IsUrl = false;  // "File" is itself an address
    std::vector<PackageFileAction> Actions;
};

struct PackageDefinition {
    bool IsXml = false;
    VLString Name;
    VLString Url;
    VLString Version;
    VLStringArray Actions;  // top-level, trimmed, empty ones left out
    std::vector<PackageFileEntry> Files;
};

// "2.0" and "2" pass: with every "." removed the rest is the number 20 or 2.
bool IsSupportedPackageVersion(const VLString& version);

// Reads the file as XML; when it is no XML document, as the INI form. False
// for an XML document whose root is not "QBPF" or whose version fails (the
// INI form is not tried then); `error` says why. Whether the definition is
// complete (actions, Name, URL) is the caller's rule.
bool ReadPackageDefinition(const VLString& path, PackageDefinition& definition, VLString& error);
