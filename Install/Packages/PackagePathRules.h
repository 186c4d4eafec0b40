#pragma once
// What a package may name. Packages come from the internet (a user opens a
// ".qbp" file later), so every name that becomes a path is checked before
// anything is written or deleted.

#include "VLString.h"

// A relative path that stays below the folder it is appended to: not empty,
// no drive or ":", no leading separator, no "." or ".." segment, no
// character Windows refuses in names.
bool IsContainedRelativePath(const VLString& path);

// A component name usable as one folder name (one trailing backslash
// allowed): a contained relative path without inner separators.
bool IsSafeComponentName(const VLString& name);

// program folder + relative, for COPY_DIRECTORY and DELETE_DIRECTORY; false
// (folder empty) unless relative is empty or contained. An empty relative
// gives the program folder itself.
bool ProgramSubfolder(const VLString& programFolder, const VLString& relative, VLString& folder);

// The downloaded data file's extension: "mpl" when the name holds ".mpl"
// after its first character, else the last three characters when the last
// four begin with ".", else "tmp".
VLString DownloadExtension(const VLString& dataFileName);
