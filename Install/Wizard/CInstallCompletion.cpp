/*
 * Completes an installation through free functions that take everything they touch as parameters;
 * Run calls them in a fixed order. The deferred entries and the restart decision are both taken
 * from PendingInstalls before Run empties it. The product records are then written: the counters
 * come before the programs' "/Register" runs and the install count after them. Each step is best
 * effort: a failure is logged or skipped, and later steps still run.
 */
#include "CInstallCompletion.h"

#include "DeferredOperations.h"
#include "ProductRecords.h"
#include "VLFile.h"
#include "VLFileSystem.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLRegistryKey.h"

namespace CInstallCompletion {

const wchar_t kFinalizeSection[] = L"Installer\\Finalize";
const wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kRunOnceValue[] = L"Install Wizard Completion";
const wchar_t kJournalName[] = L"Finish.txt";

namespace {

const wchar_t kLogTag[] = L"CInstallCompletion";

}  // namespace

VLString RunOnceCommand(const VLString& destinationFolder)
{
    return VLDeferred::CompletionCommand(destinationFolder);
}

void WriteDeferredOperations(IEngineHost* host, HKEY runOnceRoot, const VLString& destinationFolder,
                             const VLStringArray& pendingInstalls, const VLStringArray& pendingRegistrations)
{
    // When both lists are empty, nothing is written, not even the RunOnce entry.
    if (pendingInstalls.GetCount() == 0 && pendingRegistrations.GetCount() == 0)
        return;

    // Without a host there is no section, but the RunOnce entry below is still written.
    std::unique_ptr<ISettingsSection> section = host ? host->OpenSection(kFinalizeSection, 1) : nullptr;
    if (section) {
        // Deletions and installs are numbered separately, each from 0, in list order.
        int deletes = 0, installs = 0;
        for (int i = 0; i < pendingInstalls.GetCount(); ++i) {
            const VLString& entry = pendingInstalls[i];
            // An entry containing "_DELETEFILE" anywhere takes the next delete number. For
            // example, [a, b_DELETEFILE, c] gives "Install File (0)", "Delete File (0)", "Install
            // File (1)".
            VLString name = entry.Find(L"_DELETEFILE") >= 0 ? VLString::Format(L"Delete File (%d)", deletes++)
                                                            : VLString::Format(L"Install File (%d)", installs++);
            section->SetText(name, entry, 0);
        }
    } else {
        VLLog::Write(kLogTag, L"The section \"Installer\\Finalize\" cannot be opened; deferred files are not recorded");
    }

    VLRegistryKey runOnce;
    LONG error = runOnce.Create(runOnceRoot, kRunOnceKey, true, KEY_READ | KEY_WRITE);
    // The value is written only if the key opened, so a single log line covers either failure.
    if (error == ERROR_SUCCESS)
        error = runOnce.WriteString(kRunOnceValue, RunOnceCommand(destinationFolder));
    if (error != ERROR_SUCCESS)
        VLLog::WriteFormat(kLogTag, L"RunOnce entry not written (error %d)", static_cast<int>(error));

    if (section) {
        // Registrations are numbered by their list index from 0 and are written after the RunOnce
        // entry.
        for (int i = 0; i < pendingRegistrations.GetCount(); ++i)
            section->SetText(VLString::Format(L"Register File (%d)", i), pendingRegistrations[i], 0);
    }
}

bool IsRestartNeeded(bool restartRequired, const VLStringArray& pendingInstalls)
{
    if (restartRequired)
        return true;
    // Every entry counts, the last one included: a file replaced at the next
    // logon is only taken up after a restart, wherever it stands in the list.
    for (int i = 0; i < pendingInstalls.GetCount(); ++i) {
        VLString entry = pendingInstalls[i];
        // A trimmed copy, so leading blanks cannot shift where the '|' is found.
        entry.Trim();
        // A kept package ("|staged") is installed from the staging folder and
        // needs no restart; the shell extension is taken up by the next logon.
        if (entry.Find(L'|', 1) > 0 && entry.FindNoCase(L"shellext.dll") < 0)
            return true;
    }
    return false;
}

ECompletionMode DecideMode(bool restartNeeded, bool noRun)
{
    if (restartNeeded)
        return ECompletionMode::RestartWindows;
    // A restart wins over NoRun; RunProgram is chosen only when neither applies.
    return noRun ? ECompletionMode::Nothing : ECompletionMode::RunProgram;
}

void RegisterProductPrograms(IComponentRunner& runner, const VLString& destinationFolder,
                             const VLString& mainProgramFile, int timeoutMs)
{
    // The media server product has neither program to register; without a
    // destination the names would be taken from the current folder.
    if (destinationFolder.IsEmpty() || mainProgramFile.FindNoCase(L"Hovan") >= 0)
        return;
    // A missing main program name must not start the destination folder itself.
    if (!mainProgramFile.IsEmpty()) {
        VLString mainProgram = destinationFolder + mainProgramFile;
        if (VLFileSystem::FileExists(mainProgram))
            runner.RunAndWait(mainProgram, L"/Register", timeoutMs);
    }
    VLString service = destinationFolder + L"VLService.exe";
    if (VLFileSystem::FileExists(service))
        runner.RunAndWait(service, L"/Register", timeoutMs);
}

bool WriteFinishJournal(const VLString& folder, const VLString& programPath)
{
    VLString text = L"\xFEFF"
                    L"VLFI0001\r\n" +
                    programPath;
    VLFile file;
    if (!file.Open(folder + kJournalName, false, true, VLFile::kCreateAlways, 0)) {
        VLLog::WriteFormat(kLogTag, L"Finish.txt not written (error %d)", static_cast<int>(::GetLastError()));
        return false;
    }
    // Size in bytes: for a 10-character path the text is 1 + 8 + 2 + 10 = 21 characters, which is
    // 42 bytes.
    const DWORD size = static_cast<DWORD>(text.GetLength()) * sizeof(wchar_t);
    DWORD done = 0;
    // True only when every byte was written.
    return file.Write(text.GetString(), size, &done) && done == size;
}

void MarkFolderReadOnly(const VLString& folder)
{
    DWORD attributes = VLFileSystem::GetAttributes(folder);
    // Adding a bit to INVALID_FILE_ATTRIBUTES would set every attribute.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    VLFileSystem::SetAttributes(folder, attributes | FILE_ATTRIBUTE_READONLY);
}

CCompletionResult Run(const CCompletionJob& job)
{
    VLLogScope scope(kLogTag);
    CCompletionResult result;
    // Without options or a context, nothing is done and the default result (no restart, Nothing)
    // is returned.
    if (!job.Options || !job.Context)
        return result;
    InstallOptionsData& options = *job.Options;
    const CInstallContext& context = *job.Context;
    const VLString& destination = context.DestinationFolder;

    WriteDeferredOperations(context.Host, job.RunOnceRoot, destination, options.PendingInstalls,
                            options.PendingRegistrations);
    result.RestartNeeded = IsRestartNeeded(options.RestartRequired, options.PendingInstalls);
    result.Mode = DecideMode(result.RestartNeeded, options.NoRun);
    // Emptied only after the deferred write and the restart decision have used the list; a second
    // Run would record no install entries.
    options.PendingInstalls.RemoveAll();

    CProductRecords records(context);
    records.WriteInstallCounters(CProductRecords::IsUpdating(context));

    // A null runner skips only the self-registration; the records are still written.
    if (job.Runner)
        RegisterProductPrograms(*job.Runner, destination, context.Product.MainProgramFile, job.RegisterTimeoutMs);

    records.WriteInstallCount(options.Upgrade);
    scope.WriteFormat(L"restart needed %d, completion mode %d", result.RestartNeeded ? 1 : 0,
                      static_cast<int>(result.Mode));
    return result;
}

}  // namespace CInstallCompletion
