#pragma once
// Where the system files go.

#include "VLStringArray.h"

// The folders of the system passes as this build reaches them: on 64-bit
// Windows the native system folder, then the 32-bit one (SysWOW64); on 32-bit
// Windows the system folder, twice when Windows has the WOW64 redirection
// switch (both passes then reach the same folder).
VLStringArray VLSystemPassFolders();
