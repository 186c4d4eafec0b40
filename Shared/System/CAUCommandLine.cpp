#include "CAUCommandLine.h"

#include "CPostString.h"
#include "VLFileSystem.h"
#include "VLLog.h"
#include "VLNamedLock.h"
#include "VLProcessRecord.h"
#include "VLRunProgram.h"
#include "VLSharedMemory.h"

namespace {

const wchar_t kTag[] = L"CAUCommandLine::Execute";
constexpr int kTreePathExamineUnits = 1024;

// The product's main window. Of several windows of the class (a product
// still starting, or another program's window of that name), the one whose
// process listens for command lines comes first.
HWND FindProductWindow()
{
    HWND first = nullptr;
    for (HWND window = ::FindWindowExW(nullptr, nullptr, CAUCommandLine::kWindowClass, nullptr); window;
         window = ::FindWindowExW(nullptr, window, CAUCommandLine::kWindowClass, nullptr)) {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        VLSharedMemory block;
        if (processId != 0 && block.OpenExisting(CAUCommandLine::TargetName(processId), VLPostStringBlock::kSize))
            return window;
        if (!first)
            first = window;
    }
    return first;
}

}  // namespace

VLString CAUCommandLine::Rewrite(const VLString& commandLine)
{
    // A running product adds "/Play" files to what it plays; the product's
    // own forwarder asks it to play them instead.
    if (commandLine.StartsWith(L"/Play "))
        return L"/PlayReplace " + commandLine.Mid(6);
    return commandLine;
}

VLString CAUCommandLine::TargetName(DWORD processId)
{
    return VLProcessRecord::BlockName(processId) + L" FC_IPC";
}

bool CAUCommandLine::Execute(const VLString& commandLine)
{
    VLLogScope scope(kTag);
    VLNamedLock lock(kLockName);
    scope.Write(L"Waiting on lock");
    if (!lock.Lock(kLockWaitMs)) {
        scope.Write(L"The lock was not taken");
        scope.SetResult(0);
        return false;
    }
    scope.Write(L"Have lock");

    if (!FindProductWindow()) {
        scope.Write(L"Nuvicore not running");
        const bool started = StartProduct(commandLine);
        scope.SetResult(started ? 1 : 0);
        return started;
    }

    const VLString text = Rewrite(commandLine);
    if (text.GetLength() < kTreePathExamineUnits) {
        // The product resolves a library tree path itself; it goes as written.
        const int at = text.Find(L"TREEPATH=");
        if (at >= 0)
            scope.WriteFormat(L"Tree path: %s", text.Mid(at + 9));
    }
    HWND window = nullptr;
    for (int look = 0; look < kWindowLooks && !window; ++look) {
        if (look > 0)
            ::Sleep(kWindowLookIntervalMs);
        window = FindProductWindow();
    }
    scope.WriteFormat(L"Posting: %s", text.GetLength() > 1024 ? text.Left(1024) + L"..." : text);
    const bool posted = PostToProduct(window, text);
    scope.SetResult(posted ? 1 : 0);
    return posted;
}

bool CAUCommandLine::PostToProduct(HWND window, const VLString& text)
{
    const ULONGLONG start = ::GetTickCount64();
    for (bool first = true;; first = false) {
        // The window may be made anew, or start listening, while the product starts up.
        if (!first)
            window = FindProductWindow();
        DWORD processId = 0;
        if (window && ::GetWindowThreadProcessId(window, &processId) != 0 && processId != 0 &&
            CPostString(TargetName(processId)).Post(window, kPostType, text))
            return true;
        if (::GetTickCount64() - start >= m_postTimeoutMs) {
            VLLog::Write(kTag, L"Timeout");
            return false;
        }
        ::Sleep(kRetryIntervalMs);
    }
}

bool CAUCommandLine::StartProduct(const VLString& commandLine)
{
    if (m_productProgram.IsEmpty() || !VLFileSystem::FileExists(m_productProgram)) {
        VLLog::WriteFormat(kTag, L"No product program to start ('%s')", m_productProgram);
        return false;
    }
    VLLog::WriteFormat(kTag, L"Starting '%s' with '%s'", m_productProgram, commandLine);
    VLRunProgramOptions options;
    options.File = m_productProgram;
    options.Parameters.Add(commandLine);
    options.QuietShellErrors = true;
    return RunProgram(options);
}
