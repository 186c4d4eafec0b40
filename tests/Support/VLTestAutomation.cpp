/*
 * Drives another program's windows from a test. TestProcess starts the program and keeps its
 * handles in m_info from Start until Close, and each of its queries reads them. Top-level windows
 * are found by enumerating with a filter and polled until one appears. A dialog is read by walking
 * its child controls, and a button is pressed by posting the WM_COMMAND a click would send.
 */
#include "VLTestAutomation.h"

#include <cstdio>

namespace vltest {

TestProcess::~TestProcess()
{
    // Kills before Close, because once the handles are closed the process can no longer be ended
    // from here.
    if (IsRunning())
        Kill();
    Close();
}

void TestProcess::Close()
{
    if (m_info.hProcess != nullptr) {
        ::CloseHandle(m_info.hProcess);
        ::CloseHandle(m_info.hThread);
    }
    // Resets every field, so Id() reads 0 and IsRunning is false until the next Start.
    m_info = PROCESS_INFORMATION{};
}

bool TestProcess::Start(const std::wstring& program, const std::wstring& arguments, const wchar_t* workingFolder)
{
    // Quoting keeps a program path with spaces as one argument: "C:\A B\p.exe" with "/x" gives
    // "\"C:\A B\p.exe\" /x".
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    // Declared outside the branch so the pointer taken from it stays valid through CreateProcessW.
    std::wstring folder;
    if (workingFolder == nullptr) {
        folder = program.substr(0, program.find_last_of(L'\\'));
        workingFolder = folder.c_str();
    }
    // A new start overwrites m_info, so the previous handles are closed first.
    Close();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Under a loaded wineserver a start has been seen to fail at once and
    // succeed when tried again; a missing program is not tried again.
    for (int attempt = 1;; ++attempt) {
        // CreateProcessW may write into its command line, hence the writable data() buffer rather
        // than c_str().
        if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workingFolder,
                             &startup, &m_info))
            return true;
        DWORD error = ::GetLastError();
        std::fprintf(stderr, "TestProcess: starting %ls failed with error %lu (attempt %d)\n", program.c_str(),
                     error, attempt);
        // At most three attempts, 500 ms apart. The error is set again because fprintf may have
        // changed it, so the caller's GetLastError sees the failed start's own error.
        if (attempt == 3 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(500);
    }
}

bool TestProcess::IsRunning() const
{
    // A zero timeout only polls: WAIT_TIMEOUT means the process has not ended yet.
    return m_info.hProcess != nullptr && ::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

bool TestProcess::Wait(DWORD timeoutMs, DWORD& exitCode)
{
    // No started process, a timeout or a failed wait all return false and leave exitCode
    // untouched.
    if (m_info.hProcess == nullptr || ::WaitForSingleObject(m_info.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    return ::GetExitCodeProcess(m_info.hProcess, &exitCode) != FALSE;
}

void TestProcess::Kill()
{
    // Ends the process with exit code 9999 and waits up to 10 s for it to finish before anyone
    // closes the handles.
    if (m_info.hProcess != nullptr) {
        ::TerminateProcess(m_info.hProcess, 9999);
        ::WaitForSingleObject(m_info.hProcess, 10000);
    }
}

std::wstring WindowText(HWND window)
{
    // Text longer than 4095 characters is cut; a hung window or the 5 s timeout gives an empty
    // string.
    wchar_t buffer[4096] = {};
    DWORD_PTR copied = 0;
    // WM_GETTEXT is marshalled between processes.
    if (!::SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                               SMTO_ABORTIFHUNG, 5000, &copied))
        return std::wstring();
    // copied is the character count WM_GETTEXT returned, without the terminating null.
    return std::wstring(buffer, copied);
}

namespace {

// Carries the filter in, and the matches out, of EnumWindows through its LPARAM.
struct EnumState {
    DWORD processId;
    const wchar_t* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param)
{
    auto* state = reinterpret_cast<EnumState*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // Returning TRUE keeps the enumeration going; windows of other processes and hidden windows
    // are skipped.
    if (owner != state->processId || !::IsWindowVisible(window))
        return TRUE;
    if (state->className != nullptr) {
        wchar_t name[256] = {};
        ::GetClassNameW(window, name, 256);
        // Class names are compared without regard to case.
        if (_wcsicmp(name, state->className) != 0)
            return TRUE;
    }
    state->found.push_back(window);
    return TRUE;
}

// EnumChildWindows visits every descendant, not only direct children. Every control of class
// Button, including check boxes and radio buttons, is listed as a button. Non-empty Static texts
// are joined with "\n" in the order they are visited.
BOOL CALLBACK CollectChild(HWND child, LPARAM param)
{
    auto* content = reinterpret_cast<DialogContent*>(param);
    wchar_t name[64] = {};
    ::GetClassNameW(child, name, 64);
    if (_wcsicmp(name, L"Button") == 0) {
        DialogButton button;
        button.id = ::GetDlgCtrlID(child);
        button.window = child;
        button.caption = WindowText(child);
        content->buttons.push_back(button);
    } else if (_wcsicmp(name, L"Static") == 0) {
        std::wstring text = WindowText(child);
        if (!text.empty()) {
            if (!content->text.empty())
                content->text += L"\n";
            content->text += text;
        }
    }
    return TRUE;
}

}  // namespace

std::wstring WithoutAmpersands(const std::wstring& text)
{
    std::wstring result;
    for (wchar_t ch : text)
        if (ch != L'&')
            result += ch;
    return result;
}

std::vector<HWND> FindProcessWindows(DWORD processId, const wchar_t* className)
{
    EnumState state{processId, className, {}};
    ::EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

HWND WaitForWindowOf(DWORD processId, const wchar_t* className, DWORD timeoutMs)
{
    const ULONGLONG until = ::GetTickCount64() + timeoutMs;
    // The do-while looks at least once, so even a zero timeout finds a window already shown. It
    // polls every 50 ms and returns the first match.
    do {
        std::vector<HWND> windows = FindProcessWindows(processId, className);
        if (!windows.empty())
            return windows.front();
        ::Sleep(50);
    } while (::GetTickCount64() < until);
    return nullptr;
}

HWND WaitForWindow(const TestProcess& process, const wchar_t* className, DWORD timeoutMs)
{
    const ULONGLONG until = ::GetTickCount64() + timeoutMs;
    do {
        std::vector<HWND> windows = FindProcessWindows(process.Id(), className);
        if (!windows.empty())
            return windows.front();
        // Stops waiting as soon as the process has exited instead of running out the timeout.
        if (!process.IsRunning())
            return nullptr;
        ::Sleep(50);
    } while (::GetTickCount64() < until);
    return nullptr;
}

DialogContent ReadDialog(HWND dialog)
{
    DialogContent content;
    content.window = dialog;
    content.caption = WindowText(dialog);
    ::EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&content));
    return content;
}

bool PressButton(const DialogContent& dialog, const std::wstring& caption)
{
    for (const DialogButton& button : dialog.buttons) {
        // Both captions lose their "&" before an exact, case-sensitive comparison, so "&Yes"
        // matches "Yes".
        if (WithoutAmpersands(button.caption) == WithoutAmpersands(caption)) {
            ::PostMessageW(dialog.window, WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(button.window));
            // The click is posted, so this returns before the dialog has handled it.
            return true;
        }
    }
    return false;
}

// Posts IDCANCEL with no control handle in lParam, as the Escape key does.
void CancelDialog(HWND dialog)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace vltest
