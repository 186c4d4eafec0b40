#pragma once
// A restart of Windows as far as a test prefix can have one.
//
// Under Wine 8, "wineboot --restart" (like "--end-session" and the boot of a
// fresh wineserver) carries out PendingFileRenameOperations and runs the
// machine's RunOnce entries, but never the current user's: on Windows the
// shell runs those when the user logs on. RunUserRunOnceAsAtLogon does that
// part as the shell would.

#include <windows.h>

#include <string>
#include <vector>

namespace vltest {

// Runs "wineboot.exe --restart" in this prefix and waits for it; false when
// it did not run to its end.
bool RestartWithWineboot(DWORD timeoutMs = 120000);

struct RunOnceStart {
    std::wstring name;     // the value's name
    std::wstring command;  // its command line
    bool started = false;
    bool ended = false;
    DWORD exitCode = 0xDEAD;
};

// Every value of HKEY_CURRENT_USER "...\CurrentVersion\RunOnce", in value
// order, as the shell runs them at logon: the value is deleted, then its
// command line started (a value whose name begins with "!" is deleted only
// after its program ended). Each program is waited for, at most timeoutMs,
// so that the test sees what it did.
std::vector<RunOnceStart> RunUserRunOnceAsAtLogon(DWORD timeoutMs = 120000);

}  // namespace vltest
