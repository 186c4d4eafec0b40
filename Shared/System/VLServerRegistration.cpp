/*
 * Registers or unregisters COM server files in three ways: running RegSvr32 silently and checking
 * its exit code, loading the DLL and calling its DllRegisterServer under a fault guard, or handing
 * the file to the product's PackageInstaller. WOW64 functions are looked up in kernel32 at run
 * time, so the code still runs where they do not exist. RedirectionOff turns file system
 * redirection off for the calling thread only while RunProgram starts RegSvr32, so a 32-bit
 * process can reach the 64-bit RegSvr32 under system32.
 */
#include "VLServerRegistration.h"

#include "VLCurrentFolderKeeper.h"
#include "VLFaultGuard.h"
#include "VLFolders.h"
#include "VLLibrary.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLRunProgram.h"

#include <windows.h>

#include <vector>

namespace {

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
using Wow64DisableFn = BOOL(WINAPI*)(PVOID*);
using Wow64RevertFn = BOOL(WINAPI*)(PVOID);

template <class T>
T SystemFunction(const char* name)
{
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    // Null when kernel32 is not loaded or the export is missing; the cast through void* converts
    // the FARPROC.
    return kernel ? reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(kernel, name))) : nullptr;
}

bool RunningUnderWow64()
{
    auto isWow64 = SystemFunction<IsWow64ProcessFn>("IsWow64Process");
    BOOL wow64 = FALSE;
    // Treated as not WOW64 when IsWow64Process is absent or fails.
    return isWow64 && isWow64(::GetCurrentProcess(), &wow64) && wow64;
}

// Switches file system redirection off for this thread while it lives.
// Disable/Revert nest safely, unlike Wow64EnableWow64FsRedirection.
class RedirectionOff {
public:
    RedirectionOff()
    {
        auto disable = SystemFunction<Wow64DisableFn>("Wow64DisableWow64FsRedirection");
        m_revert = SystemFunction<Wow64RevertFn>("Wow64RevertWow64FsRedirection");
        // m_active is true only when both functions were found and disabling succeeded, so the
        // destructor reverts only what was disabled, using the saved m_state.
        m_active = disable && m_revert && disable(&m_state);
    }
    ~RedirectionOff()
    {
        if (m_active)
            m_revert(m_state);
    }
    RedirectionOff(const RedirectionOff&) = delete;
    RedirectionOff& operator=(const RedirectionOff&) = delete;

private:
    Wow64RevertFn m_revert = nullptr;
    PVOID m_state = nullptr;
    bool m_active = false;
};

// Carries the entry point in and the HRESULT out through VLRunContained's single void* argument;
// result stays E_FAIL if the call never returns normally.
struct RegisterCall {
    HRESULT(STDAPICALLTYPE* entry)() = nullptr;
    HRESULT result = E_FAIL;
};

void CallRegister(void* context)
{
    RegisterCall* call = static_cast<RegisterCall*>(context);
    call->result = call->entry();
}

}  // namespace

namespace {

// "/s [/u] "path"" through the given RegSvr32, hidden, waiting.
bool RunRegSvr32(const VLString& program, const VLString& path, bool doRegister, bool redirectionOff)
{
    VLRunProgramOptions options;
    options.File = program;
    options.Parameters.Add(L"/s");
    if (!doRegister)
        options.Parameters.Add(L"/u");
    // The path is quoted here because RunProgram joins parameters without quoting.
    options.Parameters.Add(L"\"" + path + L"\"");
    options.ShowWindow = false;
    options.Wait = true;
    options.PriorityClass = NORMAL_PRIORITY_CLASS;
    DWORD exitCode = 0;
    options.ExitCode = &exitCode;

    bool ran;
    if (redirectionOff) {
        // Redirection is off only for this block, so it is back before the exit code is logged.
        RedirectionOff redirection;
        ran = RunProgram(options);
    } else {
        ran = RunProgram(options);
    }
    if (ran && exitCode != 0)
        VLLog::WriteFormat(L"RegisterServerByRegSvr32", L"RegSvr32 failed for %s (exit code %d)", path,
                           static_cast<int>(exitCode));
    // A nonzero RegSvr32 exit code counts as failure even though the program ran.
    return ran && exitCode == 0;
}

}  // namespace

bool RegisterServerByRegSvr32(const VLString& path, bool doRegister, bool is64Bit)
{
    // Redirection is switched off only for a 64-bit server in a 32-bit process on 64-bit Windows;
    // otherwise system32 already holds the matching RegSvr32.
    return RunRegSvr32(VLFolders::GetWindowsFolder() + L"system32\\RegSvr32.exe", path, doRegister,
                       is64Bit && RunningUnderWow64());
}

bool UnregisterServerByRegSvr32x86(const VLString& path)
{
    // A 64-bit process sees the native system32; the 32-bit RegSvr32 lives
    // in SysWOW64. Where there is none (a Wine prefix without WoW64) the
    // native one is the best there is: it hands a 32-bit server on itself.
    VLString wow64 = VLFolders::GetWindowsFolder() + L"SysWOW64\\RegSvr32.exe";
    // sizeof(void*) == 8 means this process is 64-bit.
    if (sizeof(void*) == 8 && ::GetFileAttributesW(VLPath::ToSystemPath(wow64)) != INVALID_FILE_ATTRIBUTES)
        return RunRegSvr32(wow64, path, false, false);
    return RegisterServerByRegSvr32(path, false, false);
}

bool RegisterServerInProcess(const VLString& path)
{
    static const wchar_t kTag[] = L"RegisterServerInProcess";
    VLCurrentFolderKeeper keeper;
    VLString folder = VLPath::GetFolder(path);
    // The current folder moves to the DLL's folder, so lookups relative to it during loading and
    // registration resolve there.
    if (!folder.IsEmpty())
        ::SetCurrentDirectoryW(VLPath::ToSystemPath(folder));

    VLLibrary library;
    if (!library.Load(path)) {
        VLLog::WriteFormat(kTag, L"Cannot load %s (error %d)", path, static_cast<int>(::GetLastError()));
        return false;
    }
    RegisterCall call;
    call.entry = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(library.GetEntryPoint("DllRegisterServer")));
    if (!call.entry) {
        VLLog::WriteFormat(kTag, L"No DllRegisterServer in %s", path);
        return false;
    }
    DWORD exceptionCode = 0;
    // False means DllRegisterServer raised an exception, whose code is then in exceptionCode.
    if (!VLRunContained(CallRegister, &call, &exceptionCode)) {
        VLLog::WriteFormat(kTag, L"DllRegisterServer of %s faulted (exception 0x%08X)", path,
                           static_cast<unsigned>(exceptionCode));
        library.Detach();  // its unload code is not run after a crash
        return false;
    }
    if (FAILED(call.result))
        VLLog::WriteFormat(kTag, L"DllRegisterServer of %s failed (0x%08X)", path, static_cast<unsigned>(call.result));
    // Any success HRESULT, S_FALSE included, returns true.
    return SUCCEEDED(call.result);
}

bool RegisterByPackageInstaller(const VLString& path, bool doRegister)
{
    VLRunProgramOptions options;
    options.File = VLFolders::GetInstalledProductFolder() + L"PackageInstaller.exe";
    // The path is appended after a space without quotes, as one parameter. The window stays
    // visible, and only whether PackageInstaller ran to its end decides the result; its exit code
    // is not read.
    options.Parameters.Add((doRegister ? VLString(L"/RegDLL ") : VLString(L"/UnRegDLL ")) + path);
    options.Wait = true;
    options.PriorityClass = NORMAL_PRIORITY_CLASS;
    // A missing package installer is logged by RunProgram; the shell's own
    // box would stop an unattended install until someone answered it.
    options.QuietShellErrors = true;
    return RunProgram(options);
}

bool IsRegistrableFile(const VLString& path)
{
    // Matches the text anywhere in the path, not just at its end: "C:\a.axd" or
    // "C:\x.dll\readme.txt" also return true.
    return path.Find(L".dll") >= 0 || path.Find(L".ocx") >= 0 || path.Find(L".ax") >= 0;
}
