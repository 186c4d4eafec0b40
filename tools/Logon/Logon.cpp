// What the Windows shell does at logon and Wine leaves out: starts the
// current user's RunOnce entries (each deleted first), one after the other,
// and prints what ran. scripts/logon.sh runs it after "Restart Windows now".
#include "VLTestRestart.h"

#include <cstdio>

int wmain()
{
    const std::vector<vltest::RunOnceStart> starts = vltest::RunUserRunOnceAsAtLogon();
    if (starts.empty())
        std::wprintf(L"logon: no RunOnce entries\n");
    int failed = 0;
    for (const vltest::RunOnceStart& start : starts) {
        if (!start.started || !start.ended)
            ++failed;
        std::wprintf(L"logon: %ls = %ls: %ls (exit code %lu)\n", start.name.c_str(), start.command.c_str(),
                     !start.started ? L"did not start" : !start.ended ? L"still running" : L"ended", start.exitCode);
    }
    return failed == 0 ? 0 : 1;
}
