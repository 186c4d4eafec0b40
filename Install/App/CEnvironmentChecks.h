#pragma once
// The environment checks of the start-up, in their fixed order: rights to
// the machine-wide registry, a running copy of the product (closed with the
// user's consent), the product's service told to stop, the browser gate,
// the processor (MMX and SSE2) and the Windows version. The first failure
// shows its box and ends the checks.

#include "CInstallApp.h"
#include "VLString.h"

#include <windows.h>

class VLToolsHost;

// What the checks read of the machine.
struct CEnvironmentFacts {
    HKEY machineRoot = HKEY_LOCAL_MACHINE;  // where the administrator probe writes
    int osVersionCode = 0;                  // VLSystemInfo's Windows version code
    unsigned processorFeatures = 0;         // VLSystemInfo's feature word (MMX, SSE2)

    static CEnvironmentFacts OfThisMachine();
};

class CEnvironmentChecks {
public:
    // The Hovan edition is asked to close by WM_CLOSE and given this long.
    static constexpr double kHovanCloseWaitMilliseconds = 5000.0;
    // Any other edition is closed by the tools module, waiting this long.
    static constexpr DWORD kCloseTimeoutMilliseconds = 10000;

    CEnvironmentChecks(VLToolsHost& tools, const CEnvironmentFacts& facts);

    // Passed; Declined when the user would not have the running copy closed;
    // Refused after a failure's box.
    InstallCheckResult Run();

private:
    bool CheckRights();
    InstallCheckResult CheckRunningCopy();
    void CloseRunningCopy();
    void StopService();
    bool CheckBrowser();
    bool CheckProcessor();
    bool CheckOperatingSystem();
    // "%s" of a translated text replaced by the product's name.
    VLString Text(const wchar_t* source, const VLString& name) const;
    void ShowFailure(const VLString& caption, const VLString& text);

    VLToolsHost& m_tools;
    CEnvironmentFacts m_facts;
};

// The checks on this machine (with the test seams of EnvironmentTestSeams.h).
InstallCheckResult CheckEnvironment(VLToolsHost& tools);
