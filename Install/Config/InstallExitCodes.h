#pragma once
// Process exit codes of Setup.exe. They are the codes deployment tools
// already understand from Windows Installer, so an unattended run that
// installed nothing is never reported as a success. Never reuse or renumber
// a code; retire one by leaving it here as a comment.

enum InstallExitCode : int {
    kExitInstalled = 0,                 // installed
    kExitUserCancelled = 1602,          // the user cancelled, or declined to close a running copy
    kExitFatalError = 1603,             // failed: a critical error, a refused check, an install that could not finish
    kExitAnotherInstallRunning = 1618,  // another installer holds the single-instance mutex
    kExitRestartRequired = 3010,        // installed; a restart completes the installation
};

// What an exit code means, for the log's last line.
inline const wchar_t* InstallExitCodeText(int code)
{
    switch (code) {
    case kExitInstalled:
        return L"installed";
    case kExitUserCancelled:
        return L"cancelled by the user";
    case kExitFatalError:
        return L"failed";
    case kExitAnotherInstallRunning:
        return L"another installation is running";
    case kExitRestartRequired:
        return L"installed; a restart completes the installation";
    default:
        return L"ended";
    }
}
