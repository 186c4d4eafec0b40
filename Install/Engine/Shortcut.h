#pragma once
// Shell link files.

#include "VLString.h"

#include <windows.h>

// Writes a shell link file (IShellLinkW, or IShellLinkA when that is
// missing). Returns the HRESULT of the save or of the first failing step.
HRESULT VLCreateShortcut(const VLString& linkFile, const VLString& target, const VLString& arguments,
                         const VLString* iconFile);
