/*
 * Starts another program in one of two ways: through ShellExecuteExW, or, when CaptureOutput is
 * set, through CreateProcessW with standard output on an anonymous pipe. RunProgram joins the
 * parameters, logs the call and picks the path. The shell path can set the priority and then polls
 * the process, the optional cancel event and the time limit in one loop, terminating the process
 * on cancel, timeout or an unexpected wait result. The capture path reads the pipe to its end,
 * decodes it line by line and then waits without a limit. Start failures on both paths become user
 * text through RunProgramErrorText.
 */
#include "VLRunProgram.h"

#include "VLHandle.h"
#include "VLLog.h"
#include "VLMessagePump.h"
#include "VLStdText.h"
#include "VLUserMessage.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// Tag passed with every log line written by this file.
const wchar_t kTag[] = L"RunProgram";

// Parameters are joined with one space and never quoted, so an entry with spaces must carry its
// own quotes: {"/s", "a b"} becomes "/s a b".
VLString JoinParameters(const VLStringArray& parameters)
{
    VLString text;
    for (int i = 0; i < parameters.GetCount(); ++i) {
        if (i > 0)
            text += L" ";
        text += parameters[i];
    }
    return text;
}

}  // namespace

// The codes shared with Win32 errors (2, 3, 11) also map CreateProcessW failures from capture
// mode.
VLString RunProgramErrorText(int code, const VLString& file)
{
    switch (code) {
    case SE_ERR_FNF:
        return VLString::Format(L"File '%s' is not found.", file);
    case SE_ERR_PNF:
        return VLString::Format(L"The specified path to file '%s' was not found.", file);
    case ERROR_BAD_FORMAT:
        return VLString::Format(L"File '%s' is invalid.", file);
    default:
        return VLString::Format(L"Can not start program '%s'.  Error unknown.  (%d)", file, code);
    }
}

namespace {

// The exit code -1 becomes 0xFFFFFFFF as UINT; the wait gives up after 5 seconds whether or not
// the process has ended.
void Terminate(HANDLE process)
{
    ::TerminateProcess(process, static_cast<UINT>(-1));
    // Termination is asynchronous; give it a moment so the caller can reuse the program's files.
    ::WaitForSingleObject(process, 5000);
}

VLString DecodeLine(const std::string& line)
{
    if (line.empty())
        return VLString();
    int length = static_cast<int>(line.size());
    // MB_ERR_INVALID_CHARS makes the call return 0 on any invalid UTF-8, which selects the ANSI
    // code page instead. Each line is decided on its own, so one bad line does not turn the whole
    // output into ANSI.
    int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line.data(), length, nullptr, 0);
    UINT codePage = CP_UTF8;
    if (size <= 0) {
        codePage = CP_ACP;
        size = ::MultiByteToWideChar(CP_ACP, 0, line.data(), length, nullptr, 0);
    }
    std::wstring text(size, L'\0');
    ::MultiByteToWideChar(codePage, 0, line.data(), length, text.data(), size);
    return VLFromStd(text);
}

// Runs the command line with its standard output on a pipe and appends what
// it writes to output. The program is started directly (no command
// interpreter, no console window).
bool RunCaptured(const VLRunProgramOptions& options, const VLString& parameterText)
{
    std::wstring commandLine = VLToStd(options.File);
    // Without quotes, CreateProcessW would split a path such as C:\Program Files\x.exe at the
    // space.
    if (commandLine.find(L' ') != std::wstring::npos && commandLine.front() != L'"')
        commandLine = L"\"" + commandLine + L"\"";
    if (!parameterText.IsEmpty())
        commandLine += L" " + VLToStd(parameterText);

    // Inheritable attributes so the child receives the pipe's write end and the NUL handle.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    VLUniqueHandleObj readEnd, writeEnd;
    if (!::CreatePipe(readEnd.Put(), writeEnd.Put(), &inherit, 0)) {
        VLLog::WriteFormat(kTag, L"Failed to create pipe (error %d)", static_cast<int>(::GetLastError()));
        return false;
    }
    ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    // Standard input reads from NUL and standard error is discarded there; only standard output is
    // captured.
    VLUniqueFile nul(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                   OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul.Get();
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = nul.Get();
    PROCESS_INFORMATION info = {};
    // CreateProcessW may write into its command line, so it gets a writable copy with a
    // terminator.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(0);
    if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &info)) {
        int error = static_cast<int>(::GetLastError());
        VLLog::WriteFormat(kTag, L"Failed to start (error %d)", error);
        // Capture mode fills ErrorText but never shows a message box.
        if (options.ErrorText)
            *options.ErrorText = RunProgramErrorText(error, options.File);
        return false;
    }
    VLUniqueHandleObj process(info.hProcess), thread(info.hThread);
    writeEnd.Reset();  // so that reading ends when the child closes its side

    std::string pending;
    char chunk[1024];
    DWORD got = 0;
    // ReadFile fails once the child has closed the last write end, which ends the loop.
    while (::ReadFile(readEnd.Get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        pending.append(chunk, got);
        size_t newline;
        // Example: chunks "ab\ncd" and "e\n" give "ab\n", then "cde\n"; text after the last
        // newline is decoded after the loop. Waiting for whole lines keeps UTF-8 sequences split
        // across 1024-byte chunks intact.
        while ((newline = pending.find('\n')) != std::string::npos) {
            *options.CaptureOutput += DecodeLine(pending.substr(0, newline + 1));
            pending.erase(0, newline + 1);
        }
    }
    *options.CaptureOutput += DecodeLine(pending);
    ::WaitForSingleObject(process.Get(), INFINITE);
    // The wait above has no limit: TimeoutMs and CancelEvent do not apply in capture mode, and a
    // non-zero exit code still returns true.
    DWORD exitCode = 0;
    if (options.ExitCode && ::GetExitCodeProcess(process.Get(), &exitCode))
        *options.ExitCode = exitCode;
    return true;
}

}  // namespace

bool RunProgram(const VLRunProgramOptions& options)
{
    VLString parameterText = JoinParameters(options.Parameters);
    VLLog::WriteFormat(kTag, L"Filename: %s / Parameters: %s", options.File, parameterText);
    if (options.CaptureOutput)
        return RunCaptured(options, parameterText);

    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // SEE_MASK_NOCLOSEPROCESS is what makes hProcess available for the priority change and the
    // wait.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOZONECHECKS;
    if (!options.ShowWindow)
        info.fMask |= SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    if (options.ShowErrors || options.QuietShellErrors)
        info.fMask |= SEE_MASK_FLAG_NO_UI;  // our own message replaces the shell's
    info.lpVerb = options.Verb.IsEmpty() ? nullptr : options.Verb.GetString();
    info.lpFile = options.File;
    info.lpParameters = parameterText.IsEmpty() ? nullptr : parameterText.GetString();
    info.nShow = options.ShowWindow ? SW_SHOWNORMAL : SW_HIDE;
    VLLog::Write(kTag, L"Performing ShellExecute...");
    BOOL started = ::ShellExecuteExW(&info);
    // hInstApp above 32 means success; otherwise it holds the shell error value.
    int instance = static_cast<int>(reinterpret_cast<INT_PTR>(info.hInstApp));
    VLUniqueHandleObj process(info.hProcess);
    if (!started || instance <= 32) {
        // Example: a missing file gives hInstApp 2, which becomes "File '...' is not found."
        int code = instance <= 32 ? instance : static_cast<int>(::GetLastError());
        VLLog::WriteFormat(kTag, L"Failed to start (error %d)", code);
        VLString text = RunProgramErrorText(code, options.File);
        if (options.ErrorText)
            *options.ErrorText = text;
        // The error code is set after the message box, so calls made while showing it cannot
        // replace the value the caller reads.
        if (options.ShowErrors)
            VLUserMessage::Show(L"Information", text, MB_OK | MB_ICONINFORMATION);
        ::SetLastError(static_cast<DWORD>(code));
        return false;
    }
    if (!process.IsValid())
        return true;  // handed to a program that was already running

    VLLog::Write(kTag, L"Running process...");
    // Priority changes only when the process started, and this happens before the optional wait.
    if (options.PriorityClass != 0 && options.PriorityClass != NORMAL_PRIORITY_CLASS)
        ::SetPriorityClass(process.Get(), options.PriorityClass);
    if (!options.Wait)
        return true;

    VLLog::Write(kTag, L"Waiting for completion");
    // handles[1] may be null, but count 1 keeps it out of the wait.
    HANDLE handles[2] = {process.Get(), options.CancelEvent};
    DWORD count = options.CancelEvent ? 2 : 1;
    // FastPolling pumps this thread's messages every 10 ms, so a window on this thread keeps
    // responding during the wait.
    DWORD interval = options.FastPolling ? 10 : 500;
    ULONGLONG start = ::GetTickCount64();
    bool result = false;
    for (;;) {
        DWORD wait = ::WaitForMultipleObjects(count, handles, FALSE, interval);
        if (wait == WAIT_OBJECT_0) {
            VLLog::Write(kTag, L"Finished");
            DWORD exitCode = 0;
            if (options.ExitCode && ::GetExitCodeProcess(process.Get(), &exitCode))
                *options.ExitCode = exitCode;
            result = true;
            break;
        }
        // The count check keeps a second handle index from being taken as cancel when no event was
        // given.
        if (count == 2 && wait == WAIT_OBJECT_0 + 1) {
            VLLog::Write(kTag, L"Cancel");
            Terminate(process.Get());
            break;
        }
        if (wait == WAIT_TIMEOUT) {
            // The limit is checked only after a poll times out, so the process may run up to one
            // interval longer: TimeoutMs 1200 with 500 ms polls ends at about 1500 ms.
            if (options.TimeoutMs > 0 && ::GetTickCount64() - start > static_cast<ULONGLONG>(options.TimeoutMs)) {
                VLLog::Write(kTag, L"Timeout");
                Terminate(process.Get());
                break;
            }
            if (options.FastPolling)
                VLPumpMessages();
            continue;
        }
        // Any other result, such as WAIT_FAILED, also terminates the process, and RunProgram
        // returns false.
        VLLog::WriteFormat(kTag, L"Unknown wait code (%d)", static_cast<int>(wait));
        Terminate(process.Get());
        break;
    }
    VLLog::Write(kTag, L"Done waiting");
    return result;
}
