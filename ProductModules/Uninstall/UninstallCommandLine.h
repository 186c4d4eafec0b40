#pragma once
// The uninstaller's command line. The uninstall entry names the program
// without quotes ("C:\Program Files\...\VLMediaUninstall.exe"), so the
// program's own path may arrive split at its spaces; it is recognised by the
// module's path and never taken for arguments.

#include "VLString.h"
#include "VLStringArray.h"

// The arguments after the program's name: a quoted first token, else the
// module path when the line starts with it (without regard to case), else
// the first token is the program. Arguments split at blanks; quotes group.
VLStringArray VLUninstallArguments(const VLString& commandLine, const VLString& modulePath);

// "/S" (any case) among the arguments: no question, no message.
bool VLIsSilentUninstall(const VLStringArray& arguments);
