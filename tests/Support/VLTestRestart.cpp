/*
 * Starts external programs and waits for them, to act out a restart inside the test prefix.
 * StartAndWait serves both entry points. RestartWithWineboot uses it for the system folder's
 * wineboot.exe. RunUserRunOnceAsAtLogon first reads all of the current user's RunOnce string
 * values, then runs each command, deleting its value before or after the run.
 */
#include "VLTestRestart.h"

namespace vltest {

namespace {

const wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The command line is taken by value because CreateProcessW may write into the buffer. A true
// result means only that the process started; `ended` tells whether it finished within the
// timeout, and `exitCode` is set only then.
bool StartAndWait(std::wstring commandLine, DWORD timeoutMs, DWORD& exitCode, bool& ended)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    ended = ::WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (ended)
        ::GetExitCodeProcess(info.hProcess, &exitCode);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return true;
}

}  // namespace

bool RestartWithWineboot(DWORD timeoutMs)
{
    wchar_t system[MAX_PATH] = {};
    UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    DWORD exitCode = 0;
    bool ended = false;
    // The path is quoted because the system folder may hold spaces. Success needs the program to
    // start and to end within the timeout; its exit code is not examined.
    return StartAndWait(L"\"" + std::wstring(system, length) + L"\\wineboot.exe\" --restart", timeoutMs, exitCode,
                        ended) &&
           ended;
}

std::vector<RunOnceStart> RunUserRunOnceAsAtLogon(DWORD timeoutMs)
{
    std::vector<RunOnceStart> starts;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunOnceKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return starts;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        wchar_t data[4096];
        // One unit is held back so that the terminator written after the read always fits.
        DWORD size = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        // Enumeration stops at the first error, including a name or command too large for these
        // buffers.
        if (::RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS)
            break;
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            continue;
        data[size / sizeof(wchar_t)] = 0;
        RunOnceStart start;
        start.name = name;
        start.command = data;
        starts.push_back(start);
    }
    // Every value was read before any is deleted, so deleting them here cannot shift the
    // enumeration above.
    for (RunOnceStart& start : starts) {
        const bool afterwards = !start.name.empty() && start.name[0] == L'!';
        if (!afterwards)
            ::RegDeleteValueW(key, start.name.c_str());
        start.started = StartAndWait(start.command, timeoutMs, start.exitCode, start.ended);
        if (afterwards)
            ::RegDeleteValueW(key, start.name.c_str());
    }
    ::RegCloseKey(key);
    return starts;
}

}  // namespace vltest
