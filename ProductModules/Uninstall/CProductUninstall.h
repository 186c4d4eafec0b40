#pragma once
// The product's uninstaller: removes what an installation recorded - the
// shell registration, the shortcuts, the program folder, the uninstall entry
// and the installations record - and leaves the user's settings and library
// alone. The steps run in that order; the records go last, and only when
// every file went or waits for the restart, so a failed run can be repeated.

#include "VLString.h"

#include <windows.h>

class VLToolsHost;

// Exit codes, those of the install (InstallExitCodes.h).
enum UninstallExitCode : int {
    kUninstallDone = 0,
    kUninstallDeclined = 1602,
    kUninstallFailed = 1603,
    kUninstallRestartRequired = 3010,
};
// For the log's last line.
const wchar_t* VLUninstallExitText(int code);

// Where the uninstaller looks and writes; the program fills them from the
// system, tests aim them at scratch folders.
struct CUninstallPlaces {
    VLString programPath;     // the running uninstaller
    VLString programsFolder;  // common Start-menu programs
    VLString desktopFolder;   // common desktop
    VLString appDataFolder;   // the user's application data (Quick Launch)
    VLString tempFolder;      // where the running uninstaller moves itself
    HKEY recordsRoot = HKEY_LOCAL_MACHINE;
};

class CProductUninstall {
public:
    // `tools` holds the loaded tools module with its product; Run unloads
    // it before the program files go (it is one of them).
    CProductUninstall(VLToolsHost& tools, CUninstallPlaces places, HINSTANCE instance);

    // The whole uninstall; asks first and reports last unless `silent`.
    // Returns the exit code.
    int Run(bool silent);

private:
    int Remove(const VLString& programFolder, const VLString& recordName);
    void Report(bool silent, int code);

    VLToolsHost& m_tools;
    CUninstallPlaces m_places;
    HINSTANCE m_instance;
    VLString m_productName;
    VLString m_caption;
    VLString m_doneText;
    VLString m_restartText;
    VLString m_failedText;
};
