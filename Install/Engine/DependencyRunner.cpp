/*
 * Runs the copy page's dependency step. InstallDependencies records the context, then hands each
 * dependency object to RunDependency. A dependency in turn calls back into RunSetupProgram,
 * LocateSetupFile and Translate, which all read the stored context. A setup file found in no
 * support folder is downloaded in chunks through the reader module. The only cancellable window is
 * the download, and the page's cancel flag is checked between chunks. Failures are kept as the
 * last error and logged.
 */
#include "DependencyRunner.h"

#include "BundledMediaDependency.h"
#include "DirectXDependency.h"
#include "InstallConfiguration.h"
#include "VLFile.h"
#include "VLFileSystem.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLReaderHost.h"
#include "VLRunProgram.h"
#include "VLToolsSinks.h"

#include <vector>

namespace {

constexpr const wchar_t kTag[] = L"CDependencyRunner";

// Reads one named value of the reader through a string sink.
VLString ReaderValue(IVLReader* reader, const wchar_t* name)
{
    VLStringSink sink;
    reader->GetValue(name, sink);
    return sink.value;
}

// Closes the reader before it is released.
void CloseReader(VLUniqueReader& reader)
{
    // Close is called only while a reader is held; Reset always runs, so a second call just resets
    // an empty handle.
    if (reader)
        reader.Get()->Close();
    reader.Reset();
}

}  // namespace

// Translation prefers the engine host, then the tools module. With neither, or before a context is
// set, the text comes back untranslated.
VLString CDependencyRunner::Translate(const wchar_t* text) const
{
    if (m_context != nullptr && m_context->Host != nullptr)
        return m_context->Host->Translate(text);
    if (m_context != nullptr && m_context->Tools != nullptr)
        return m_context->Tools->Translate(text);
    return VLString(text);
}

void CDependencyRunner::Fail(const VLString& text)
{
    m_lastError = text;
    VLLog::Write(kTag, text);
}

bool CDependencyRunner::InstallDependencies(CInstallContext& context)
{
    // The context stays stored after return, so dependencies and later calls can reach it.
    m_context = &context;
    m_progress.SetHeader(L"Installing Dependencies", L"Please wait while Install Wizard installs dependencies.");
    m_progress.SetCancelAllowed(false);
    // The header and the cancel lock are set even when the step is skipped.
    if (context.NoDependencies || context.Portable) {
        VLLog::Write(kTag, context.Portable ? L"Portable install: no dependencies" : L"NoDependencies: none installed");
        return true;
    }
    // DirectX runs only when the product has feature 182. A false result stops the chain before
    // the bundled media.
    if (context.Tools != nullptr && context.Tools->HasFeature(182)) {
        if (!RunDependency(std::make_unique<CInstallDirectX>(*this, context)))
            return false;
    }
    return RunDependency(std::make_unique<CInstallBundledMedia>(*this, context));
}

bool CDependencyRunner::RunDependency(std::unique_ptr<IInstallDependency> dependency)
{
    const bool ok = dependency->Install();
    // Cancel is checked after Install, so a cancelled download stops the chain even for a
    // dependency that may otherwise continue on failure.
    if (m_cancelled)
        return false;
    return ok || dependency->ContinueOnFailure();
}

VLString CDependencyRunner::LocateSetupFile(const VLString& fileName, const VLString& displayName)
{
    // A static empty list keeps the folders reference valid when no context is set.
    static const VLStringArray kNoFolders;
    const VLStringArray& folders = m_context != nullptr ? m_context->SupportFolders : kNoFolders;
    VLString path = FindSupportFile(folders, fileName, true);
    if (!path.IsEmpty())
        return path;
    VLString address =
        m_context != nullptr && m_context->Tools != nullptr ? m_context->Tools->GetProductText(15) : VLString();
    if (address.IsEmpty()) {
        VLLog::WriteFormat(kTag, L"'%s' is in no support folder and no download address is set", fileName);
        return VLString();
    }
    // The second lookup yields the support-folder path to download into, rather than an existing
    // file.
    VLString target = FindSupportFile(folders, fileName, false);
    if (target.IsEmpty()) {
        VLLog::WriteFormat(kTag, L"No support folder to download '%s' into", fileName);
        return VLString();
    }

    // The one time the wizard's Cancel is usable: the page refreshes the
    // button as the flag changes.
    m_progress.SetCancelAllowed(true);
    m_progress.SetStatusText(
        VLString::Format(Translate(L"Downloading %s from server...").GetString(), Translate(displayName)));
    m_progress.PumpMessages();
    // A failed download yields an empty path. Cancel is switched off again on both outcomes.
    path = DownloadSetupFile(address, target) ? target : VLString();
    m_progress.SetCancelAllowed(false);
    return path;
}

bool CDependencyRunner::DownloadSetupFile(const VLString& address, const VLString& target)
{
    VLLogScope scope(L"DownloadSetupFile");
    scope.WriteFormat(L"'%s' to '%s'", address, target);
    const VLString failedFrom = Translate(L"Failed to download from");
    m_progress.SetProgressRange(0, 100);
    m_progress.SetProgressPos(0);
    m_progress.PumpMessages();

    VLUniqueReader reader = VLReaderHost::Get().CreateInternetReader(address);
    if (!reader) {
        Fail(VLString::Format(Translate(L"Failed to download from \n%s\nInternet reader not found.").GetString(),
                              address));
        return false;
    }
    // A refused open puts the status code and text that the reader reports into the error.
    if (!reader.Get()->Open()) {
        VLString code = ReaderValue(reader.Get(), L"StatusCode");
        VLString status = ReaderValue(reader.Get(), L"StatusText");
        Fail(VLString::Format(L"%s \n%s\n%s: %s %s", failedFrom, address, Translate(L"Server returned"), code, status));
        CloseReader(reader);
        return false;
    }

    VLFile file;
    // The target's folder is made first; the file is then created, or truncated if it exists.
    if (!VLFileSystem::EnsureDirectory(VLPath::GetFolder(target)) ||
        !file.Open(target, false, true, VLFile::kCreateAlways)) {
        CloseReader(reader);
        Fail(VLString::Format(L"%s \n%s\n%s\n%s.", failedFrom, address, Translate(L"Can not create file"), target));
        return false;
    }
    // From here on a failure leaves no part of the file behind.
    auto discard = [&](const VLString& why) {
        CloseReader(reader);
        file.Close();
        VLFileSystem::RemoveFile(target);
        Fail(why);
        return false;
    };
    // The size is needed for the percentage. An unknown or zero size fails here, which also keeps
    // the division below from dividing by zero.
    const LONGLONG size = reader.Get()->GetSize();
    if (size <= 0)
        return discard(
            VLString::Format(Translate(L"Failed to download from \n%s\nInternet error.").GetString(), address));

    std::vector<char> chunk(kChunkBytes);
    LONGLONG received = 0;
    int position = 0;
    // The flag is checked again after pumping, since the page's cancel is handled while messages
    // are pumped.
    while (!m_cancelled) {
        m_progress.PumpMessages();
        if (m_cancelled)
            break;
        const int got = reader.Get()->Read(chunk.data(), kChunkBytes);
        // A read of 0 bytes ends the transfer as finished.
        if (got == 0)
            break;
        // A broken transfer must not pass for the whole setup program.
        if (got < 0)
            return discard(
                VLString::Format(Translate(L"Failed to download from \n%s\nInternet error.").GetString(), address));
        DWORD written = 0;
        if (!file.Write(chunk.data(), static_cast<DWORD>(got), &written) || written != static_cast<DWORD>(got))
            return discard(VLString::Format(L"%s \n%s\n%s\n%s.", failedFrom, address, Translate(L"Can not write file"),
                                            target));
        received += got;
        // The percentage is worked out in 64-bit. With size 10000, 4096 bytes give 40, 8192 give
        // 81, and 10000 give 100; the bar moves only when the value changes.
        const int now = static_cast<int>(received * 100 / size);
        if (now != position) {
            position = now;
            m_progress.SetProgressPos(position);
        }
        m_progress.PumpMessages();
    }
    // A cancel ends here too, and the partial file is removed.
    if (m_cancelled)
        return discard(Translate(L"Downloading of setup file was canceled."));
    file.Close();
    CloseReader(reader);
    scope.WriteFormat(L"%I64d bytes received", received);
    return true;
}

bool CDependencyRunner::RunSetupProgram(const VLString& fileName, const VLString& arguments,
                                        const VLString& displayName)
{
    // Nothing runs when the file is neither present nor downloaded.
    VLString path = LocateSetupFile(fileName, displayName);
    if (path.IsEmpty())
        return false;
    m_progress.SetCancelAllowed(false);
    m_progress.SetProgressRange(0, 100);
    m_progress.SetProgressPos(0);
    m_progress.PumpMessages();
    m_progress.SetStatusText(VLString::Format(Translate(L"Installing %s...").GetString(), Translate(displayName)));
    m_progress.PumpMessages();
    // A fixed 30 is shown while the setup program runs, since its own progress is unknown.
    m_progress.SetProgressPos(30);
    m_progress.PumpMessages();

    VLRunProgramOptions run;
    run.File = path;
    // The arguments go in as one parameter and only when not empty; DirectX passes none.
    if (!arguments.IsEmpty())
        run.Parameters.Add(arguments);
    run.ShowWindow = true;
    run.Wait = true;
    run.FastPolling = true;  // the page keeps painting while the setup runs
    run.PriorityClass = NORMAL_PRIORITY_CLASS;
    // What the setup program does is its own business; its result is not looked at.
    (void)RunProgram(run);

    // The bar jumps to 100 once the program returns, whatever it did.
    m_progress.SetProgressPos(100);
    m_progress.PumpMessages();
    return true;
}
