#include "CFinishInstall.h"

#include "CInstallPackage.h"
#include "CPackagePlugins.h"
#include "DeferredOperations.h"
#include "InstallJournal.h"
#include "VLFileSystem.h"
#include "VLLog.h"
#include "VLNamedLock.h"
#include "VLPath.h"
#include "VLProcessRecord.h"
#include "VLRegistryKey.h"
#include "VLServerRegistration.h"
#include "VLToolsHost.h"
#include "VLUserMessage.h"

#include <vector>

namespace {

const wchar_t kTag[] = L"FinishInstall";
const wchar_t kSessionManagerKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
// One completion at a time: two logons (or a user starting it by hand)
// must not move the same staged copy twice.
const wchar_t kLockName[] = L"Velmora Install Completion";
constexpr DWORD kLockWaitMs = 60000;

// "\??\C:\x", "!\??\C:\x" and plain paths of the rename list, as paths.
VLString RenamePath(VLString entry)
{
    if (entry.StartsWith(L"!"))
        entry = entry.Mid(1);
    if (entry.StartsWith(L"\\??\\"))
        entry = entry.Mid(4);
    return entry;
}

}  // namespace

CFinishInstall::CFinishInstall(const VLToolsHost& tools, const Places& places)
    : m_tools(tools),
      m_places(places),
      m_registrar(&RegisterServerInProcess)
{
    m_places.ProgramFolder = VLPath::AddTrailingBackslash(m_places.ProgramFolder);
}

VLString CFinishInstall::StagingFolder() const
{
    return m_places.ProgramFolder + VLDeferred::kStagingFolderName;
}

bool CFinishInstall::HasPendingRenameFrom(const VLString& folder)
{
    VLRegistryKey key;
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (key.Open(HKEY_LOCAL_MACHINE, kSessionManagerKey) != ERROR_SUCCESS ||
        !key.ReadValue(L"PendingFileRenameOperations", type, bytes) || type != REG_MULTI_SZ)
        return false;
    // Pairs of source and destination, read by the value's size: a deletion's
    // destination is an empty string, which must not end the list.
    const wchar_t* text = reinterpret_cast<const wchar_t*>(bytes.data());
    const size_t units = bytes.size() / sizeof(wchar_t);
    std::vector<VLString> entries;
    for (size_t start = 0, i = 0; i < units; ++i) {
        if (text[i] == 0) {
            entries.push_back(VLString(text + start, static_cast<int>(i - start)));
            start = i + 1;
        }
    }
    for (size_t i = 0; i + 1 < entries.size(); i += 2) {
        const VLString source = RenamePath(entries[i]);
        if (!source.IsEmpty() && source.GetLength() >= folder.GetLength() &&
            source.Left(folder.GetLength()).EqualsNoCase(folder))
            return true;
    }
    return false;
}

CFinishInstall::EOutcome CFinishInstall::DeleteTarget(const CFinalizeOperation& op)
{
    if (!VLFileSystem::FileExists(op.Target)) {
        VLLog::WriteFormat(kTag, L"'%s' is gone already", op.Target);
        return EOutcome::Done;
    }
    if (!VLFileSystem::RemoveFile(op.Target)) {
        VLLog::WriteFormat(kTag, L"'%s' not deleted (%s)", op.Target, VLSystemErrorText(::GetLastError()));
        return EOutcome::Failed;
    }
    return EOutcome::Done;
}

CFinishInstall::EOutcome CFinishInstall::MoveStaged(const CFinalizeOperation& op)
{
    if (!VLFileSystem::FileExists(op.Staged)) {
        // Moved by an earlier run that stopped before it removed the value,
        // or lost: either way there is nothing left to move.
        VLLog::WriteFormat(kTag, L"The staged copy '%s' is missing; '%s' %s", op.Staged, op.Target,
                           VLFileSystem::FileExists(op.Target) ? L"is in place" : L"stays missing");
        return EOutcome::Dropped;
    }
    VLFileSystem::EnsureDirectory(VLPath::GetFolder(op.Target));
    if (VLFileSystem::FileExists(op.Target))
        VLFileSystem::SetAttributes(op.Target, FILE_ATTRIBUTE_NORMAL);
    // The staged copy stays where it is until the move succeeds: a target
    // still in use is tried again at the next logon.
    if (!VLFileSystem::MoveFileWithFlags(op.Staged, op.Target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        VLLog::WriteFormat(kTag, L"'%s' not moved over '%s' (%s)", op.Staged, op.Target,
                           VLSystemErrorText(::GetLastError()));
        return EOutcome::Failed;
    }
    VLFileSystem::SetAttributes(op.Target, FILE_ATTRIBUTE_NORMAL);
    return EOutcome::Done;
}

CFinishInstall::EOutcome CFinishInstall::InstallPackage(const CFinalizeOperation& op)
{
    if (!VLFileSystem::FileExists(op.Staged)) {
        VLLog::WriteFormat(kTag, L"The staged package '%s' is missing", op.Staged);
        return EOutcome::Dropped;
    }
    CPackagePlugins plugins(m_tools);
    CInstallPackageServices services;
    services.Tools = &m_tools;
    services.ProgramFolder = m_places.ProgramFolder;
    services.Plugins = &plugins;
    CInstallPackage package(services);
    if (!package.Load(op.Staged) || !package.Install()) {
        VLLog::WriteFormat(kTag, L"The package '%s' did not install: %s", op.Staged, package.GetError());
        return EOutcome::Failed;
    }
    package.CleanUp();
    VLLog::WriteFormat(kTag, L"The package '%s' is installed", package.GetName());
    return EOutcome::Done;
}

CFinishInstall::EOutcome CFinishInstall::RegisterTarget(const CFinalizeOperation& op)
{
    // A file replaced at the restart is only there once Windows moved it.
    if (!VLFileSystem::FileExists(op.Target)) {
        VLLog::WriteFormat(kTag, L"'%s' is not there to register", op.Target);
        return EOutcome::Failed;
    }
    if (!m_registrar(op.Target)) {
        VLLog::WriteFormat(kTag, L"'%s' did not register", op.Target);
        return EOutcome::Failed;
    }
    return EOutcome::Done;
}

CFinishInstall::EOutcome CFinishInstall::Carry(const CFinalizeOperation& op)
{
    switch (op.Kind) {
    case EFinalizeKind::Delete:
        return DeleteTarget(op);
    case EFinalizeKind::Install:
        return MoveStaged(op);
    case EFinalizeKind::Package:
        return InstallPackage(op);
    case EFinalizeKind::Register:
        return RegisterTarget(op);
    case EFinalizeKind::Invalid:
        break;
    }
    VLLog::WriteFormat(kTag, L"The value '%s' asks for nothing known", op.ValueName);
    return EOutcome::Dropped;
}

CFinishInstallResult CFinishInstall::Run()
{
    VLLogScope scope(kTag);
    CFinishInstallResult result;
    VLSettingsSection section = m_tools.OpenExistingSection(VLDeferred::kFinalizeSection, kVLScopeMachine);
    std::vector<CFinalizeOperation> operations;
    if (section.IsOpen()) {
        VLStringArray names;
        section.ListValues(names);
        for (int i = 0; i < names.GetCount(); ++i)
            operations.push_back(VLParseFinalizeValue(names[i], section.GetText(names[i])));
    }
    VLOrderFinalizeOperations(operations);
    scope.WriteFormat(L"%d deferred operations in '%s'", static_cast<int>(operations.size()), m_places.ProgramFolder);

    for (const CFinalizeOperation& op : operations) {
        const EOutcome outcome = Carry(op);
        scope.WriteFormat(L"%s: %s '%s' %s", op.ValueName, VLFinalizeKindName(op.Kind),
                          op.Kind == EFinalizeKind::Package ? op.Staged : op.Target,
                          outcome == EOutcome::Done     ? L"done"
                          : outcome == EOutcome::Failed ? L"failed; stays for the next run"
                                                        : L"cannot be done; removed");
        if (outcome == EOutcome::Failed) {
            ++result.Left;
            continue;
        }
        // Removed only after the work: a run that stops half-way repeats it.
        section.RemoveValue(op.ValueName);
        ++(outcome == EOutcome::Done ? result.Done : result.Dropped);
    }
    Finish(section, result);
    scope.SetResult(result.Left);
    return result;
}

void CFinishInstall::Finish(VLSettingsSection& section, CFinishInstallResult& result)
{
    VLStringArray remaining;
    if (section.IsOpen())
        section.ListValues(remaining);
    VLRegistryKey runOnce;
    if (remaining.GetCount() > 0) {
        // Windows removed the entry before it started this run; without it
        // what stays would never be tried again.
        if (runOnce.Create(m_places.RunOnceRoot, VLDeferred::kRunOnceKey, true, KEY_READ | KEY_WRITE) == ERROR_SUCCESS)
            runOnce.WriteString(VLDeferred::kRunOnceValue, VLDeferred::CompletionCommand(m_places.ProgramFolder));
        VLLog::WriteFormat(kTag, L"%d operations stay; the RunOnce entry is written again",
                           static_cast<int>(remaining.GetCount()));
        return;
    }
    // Started by hand, the entry may still wait for the next logon.
    if (runOnce.Open(m_places.RunOnceRoot, VLDeferred::kRunOnceKey, KEY_READ | KEY_WRITE) == ERROR_SUCCESS)
        runOnce.DeleteValue(VLDeferred::kRunOnceValue);

    const VLString staging = StagingFolder();
    if (!VLFileSystem::DirectoryExists(staging))
        return;
    if (HasPendingRenameFrom(staging)) {
        // Windows has yet to move a staged copy over its target.
        VLLog::WriteFormat(kTag, L"'%s' stays: a rename at the next restart still reads from it", staging);
        return;
    }
    // Everything staged is in place now; what is left are the data files that
    // travelled with the packages.
    result.StagingRemoved = VLFileSystem::DeleteDirectoryTree(staging);
    VLLog::WriteFormat(kTag, L"'%s' %s", staging, result.StagingRemoved ? L"removed" : L"not removed");
}

int VLRunFinishInstall(const VLString& programFolderIn, VLString& note)
{
    const VLString programFolder = VLPath::AddTrailingBackslash(programFolderIn);
    // Windows starts it at logon, not a person: a plug-in's box is logged
    // and takes its default answer instead of waiting in front of the desktop.
    VLUserMessage::SetUnattended(true);
    VLToolsHost& tools = VLToolsHost::Get();
    const bool loaded = tools.IsLoaded() || tools.Load(programFolder);
    VLString error;
    const bool product = loaded && (tools.IsProductLoaded() || tools.LoadProduct(L"", error));
    VLLog::SetProductName(product ? (tools.GetProductName(1) + L" Completion").GetString() : L"Completion");
    VLLog::WriteFormat(kTag, L"Started in '%s'", programFolder);

    int code = kFinishDone;
    if (!loaded) {
        note = L"FinishInstall: the tools module did not load from " + programFolder;
        code = kFinishNoToolsModule;
    } else if (!product) {
        note = L"FinishInstall: no product information: " + error;
        code = kFinishNoProduct;
    } else {
        // The package interpreter finds the product's reader module through
        // the process record (the installed product's folder).
        VLProcessRecord::Get();
        VLNamedLock lock(kLockName);
        if (!lock.Lock(kLockWaitMs)) {
            note = L"FinishInstall: another completion run holds the lock";
            code = kFinishBusy;
        } else {
            CFinishInstall::Places places;
            places.ProgramFolder = programFolder;
            const CFinishInstallResult result = CFinishInstall(tools, places).Run();
            code = result.Left > 0 ? kFinishIncomplete : kFinishDone;
            note = VLString::Format(L"FinishInstall: %d done, %d left, %d removed as impossible%s", result.Done,
                                    result.Left, result.Dropped,
                                    result.StagingRemoved ? L", staging folder removed" : L"");
        }
    }
    VLLog::Write(kTag, note);
    VLLog::WriteFormat(kTag, L"Completion finished (exit code %d)", code);
    VLLog::Close();
    return code;
}
