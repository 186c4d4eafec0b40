#include "FilePlacer.h"

#include "VLDirectoryFinder.h"
#include "VLFile.h"
#include "VLFileSystem.h"
#include "VLPath.h"
#include "VLHandle.h"
#include "VLLog.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

struct CListedFile {
    VLString Path;
    uint64_t Size;
    DWORD Attributes;
};

// Attributes that a copy carries over from the source and that the placed
// file must not keep (read-only, hidden, system...). The archive bit is the
// file system's own mark of a written file.
constexpr DWORD kKeptByCopyMask = ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL);
// Attributes of an earlier target that refuse its delete or the copy over it.
constexpr DWORD kRefusingMask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Every file below folder (which ends in a backslash): the files of a folder
// in the order the folder lists them, then its sub-folders, so that the files
// of one folder stay together. Adds up the sizes as it goes.
void ListFiles(const VLString& folder, std::vector<CListedFile>& files, uint64_t& total)
{
    std::vector<VLString> subFolders;
    for (VLDirectoryFinder finder(folder); finder.Next();) {
        if (finder.IsFolder()) {
            subFolders.push_back(finder.GetPath());
            continue;
        }
        files.push_back({finder.GetPath(), finder.GetSize(), finder.GetAttributes()});
        total += finder.GetSize();
    }
    for (const VLString& subFolder : subFolders)
        ListFiles(subFolder, files, total);
}

// The source opens for reading beside any other opener. False for a file
// that is missing, a dangling link, one without read permission, or one
// another program holds without sharing.
bool IsReadableSource(const VLString& source)
{
    VLFile file;
    return file.Open(source, true, false, VLFile::kOpenExisting,
                     VLFile::kShareRead | VLFile::kShareWrite | VLFile::kShareDelete);
}

// Copies and notes a target that did not exist before; a partial target left
// by a failed copy is noted too, so a rollback removes it.
bool CopyNoting(CInstallJournal& journal, const VLString& source, const VLString& target, DWORD& error)
{
    bool existed = VLFileSystem::GetAttributes(target) != INVALID_FILE_ATTRIBUTES;
    bool copied = VLFileSystem::CopyFileTo(source, target, true);
    error = copied ? ERROR_SUCCESS : ::GetLastError();
    if (!existed && VLFileSystem::GetAttributes(target) != INVALID_FILE_ATTRIBUTES)
        journal.NoteCreatedFile(target);
    return copied;
}

}  // namespace

CFilePlacer::CFilePlacer(CInstallContext& context, IFileVersionSource* versions)
    : m_context(context),
      m_versions(versions ? versions : &m_windowsVersions),
      m_x64Folder(context.DestinationFolder.IsEmpty() ? VLString() : context.DestinationFolder + L"x64\\")
{
}

bool CFilePlacer::EnsureFolderOf(const VLString& path)
{
    int slash = path.ReverseFind(L'\\');
    if (slash < 0)
        return false;
    // Files of one folder come one after another: compare in place, without
    // making the folder text for each of them.
    if (m_lastFolder.GetLength() == slash + 1 && wcsncmp(path, m_lastFolder, slash + 1) == 0)
        return true;
    VLString folder = path.Left(slash + 1);
    if (!m_context.Journal.CreateFolder(folder))
        return false;
    m_lastFolder = folder;
    return true;
}

DWORD CFilePlacer::TargetAttributes(const VLString& target)
{
    return m_useListing ? m_listing.Attributes(target) : VLFileSystem::GetAttributes(target);
}

CPlaceResult CFilePlacer::PlaceFile(const VLString& source, const VLString& target, int mode,
                                    VLStringArray* registrationList)
{
    return PlaceListedFile(source, INVALID_FILE_ATTRIBUTES, target, mode, registrationList);
}

CPlaceResult CFilePlacer::PlaceListedFile(const VLString& source, DWORD sourceAttributes, const VLString& target,
                                          int mode, VLStringArray* registrationList)
{
    CPlaceResult result;
    CPlaceInput in;
    in.Source = &source;
    in.Target = &target;
    in.Mode = mode;
    in.X64Folder = &m_x64Folder;
    in.Is64BitWindows = m_context.Is64BitWindows;

    // 1. The target's folder first, whatever is decided for the file: a
    // 64-bit file on 32-bit Windows and a core module still get theirs.
    if (!EnsureFolderOf(target)) {
        DWORD error = ::GetLastError();
        m_context.Journal.Fail(
            target, error,
            VLString::Format(L"Could not create the folder of '%s': %s", target, VLSystemErrorText(error)));
        result.Failed = true;
        return result;
    }

    // 2. The media server holds its program open while it runs.
    if (target.EndsWith(L"HovanServer.exe", false) && VLFileSystem::FileExists(target) && m_context.Runner) {
        m_context.Runner->RunAndWait(target, L"stop", 0);
        m_listing.Clear();  // another program ran: the listing vouches for nothing
    }

    // The version of a target known to be missing is not asked.
    in.TargetMissing = m_useListing && m_listing.KnownMissing(target);
    CPlacementDecision decision = VLDecidePlacement(in, *m_versions);
    result.Decision = decision.Action;
    if (decision.Action == EPlaceDecision::Skip64BitOn32 || decision.Action == EPlaceDecision::LeaveCoreModule)
        return result;

    if (decision.Action == EPlaceDecision::Copy) {
        // Asked before anything changes it: only a file that was not there
        // may count as made by this run (and be removed by a rollback).
        DWORD earlier = TargetAttributes(target);
        bool existed = earlier != INVALID_FILE_ATTRIBUTES;
        if (m_useListing)
            m_listing.Forget(target);  // changed below, whatever happens
        // The earlier copy goes only when the new one can be read, so a
        // package file that cannot be read costs the installation nothing.
        if (existed && !IsReadableSource(source)) {
            DWORD error = ::GetLastError();
            m_context.Journal.Fail(
                source, error,
                VLString::Format(L"Could not read the package file '%s': %s", source, VLSystemErrorText(error)));
            result.Failed = true;
            return result;
        }
        if (existed) {
            // A read-only or hidden target would refuse the delete and the
            // copy; a failed delete shows in the copy.
            if (earlier & kRefusingMask)
                VLFileSystem::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
            VLFileSystem::RemoveFile(target);
        }
        if (VLFileSystem::CopyFileTo(source, target, true)) {
            result.Copied = true;
            if (!existed)
                m_context.Journal.NoteCreatedFile(target);
            // The copy gave the target the source's attributes: only those
            // worth clearing (or unknown ones) cost a call.
            if (sourceAttributes == INVALID_FILE_ATTRIBUTES || (sourceAttributes & kKeptByCopyMask))
                VLFileSystem::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
            if (mode & kModeFont)
                ::AddFontResourceW(VLPath::ToSystemPath(target));
        } else {
            DWORD error = ::GetLastError();
            // A disk that filled up leaves a partial file behind.
            if (!existed && VLFileSystem::GetAttributes(target) != INVALID_FILE_ATTRIBUTES)
                m_context.Journal.NoteCreatedFile(target);
            bool readable = IsReadableSource(source);
            VLLog::WriteFormat(L"CFilePlacer::PlaceFile", L"Copy to '%s' failed (error %d)", target,
                               static_cast<int>(error));
            if (VLClassifyCopyFailure(error, readable) == ECopyFailureKind::Fatal) {
                m_context.Journal.Fail(readable ? target : source, error,
                                       readable ? VLString::Format(L"Could not copy '%s' to '%s': %s", source, target,
                                                                   VLSystemErrorText(error))
                                                : VLString::Format(L"Could not read the package file '%s': %s", source,
                                                                   VLSystemErrorText(error)));
                result.Failed = true;
                return result;
            }
            m_listing.Clear();  // replacement and staging write files of their own
            CCopyFailureOutcome failure = VLDecideCopyFailure(ReplaceAtRestart(source, target), source, target);
            result.Deferred = failure.Deferred;
            if (failure.SetRestartRequired && m_context.Deferred.RestartRequired)
                *m_context.Deferred.RestartRequired = true;
            if (failure.ClearShellExtension && m_context.Deferred.ShellExtRegistrationAllowed)
                *m_context.Deferred.ShellExtRegistrationAllowed = false;
            if (failure.Stage) {
                result.Staged = StageForCompletion(source, target, false);
                if (!result.Staged) {
                    // In use, not replaceable at restart and not stageable:
                    // the product would lack the file with nothing to finish it.
                    DWORD stageError = ::GetLastError();
                    m_context.Journal.Fail(target, stageError,
                                           VLString::Format(L"'%s' is in use and could not be staged: %s", target,
                                                            VLSystemErrorText(stageError)));
                    result.Failed = true;
                    return result;
                }
            } else {
                VLLog::WriteFormat(L"CFilePlacer::PlaceFile", L"'%s' is replaced at the next restart", target);
            }
        }
    }

    result.Registration =
        VLDecideRegistration(source, result.Deferred, decision.Is64BitFile, registrationList != nullptr);
    RunRegistration(result.Registration, target, registrationList);
    if (result.Registration == ERegistration::RegSvr32x64 || result.Registration == ERegistration::InProcess)
        m_listing.Clear();  // registration code ran and may have written files
    return result;
}

void CFilePlacer::RunRegistration(ERegistration registration, const VLString& target, VLStringArray* registrationList)
{
    switch (registration) {
    case ERegistration::AtRestart:
        if (m_context.Deferred.PendingRegistration)
            m_context.Deferred.PendingRegistration->Add(VLString::Format(L"%s|%s", target, L"_REGISTERFILE"));
        break;
    case ERegistration::RegSvr32x64:
        if (m_context.Runner)
            m_context.Runner->RegisterWithRegSvr32x64(target);
        break;
    case ERegistration::AddToList:
        registrationList->Add(target);
        break;
    case ERegistration::InProcess:
        if (m_context.Runner)
            m_context.Runner->RegisterInProcess(target);
        break;
    case ERegistration::None:
    case ERegistration::Invalid:
        break;
    }
}

bool CFilePlacer::CopyFolder(int mode, IEngineProgress* progress, const VLString& targetFolder,
                             const VLString& sourceFolder, VLStringArray* registrationList)
{
    VLString target = VLPath::AddTrailingBackslash(targetFolder);
    VLString source = VLPath::AddTrailingBackslash(sourceFolder);

    std::vector<CListedFile> files;
    uint64_t total = 0;
    ListFiles(source, files, total);

    int position = 0;
    if (progress) {
        progress->SetProgressRange(0, 100);
        progress->SetProgressPos(0);
        progress->PumpMessages();
    }
    uint64_t done = 0;
    const int sourceLength = source.GetLength();
    // Nothing but this copy writes the targets meanwhile: one listing per
    // destination folder answers for all of its files.
    m_listing.Clear();
    m_useListing = true;
    for (size_t i = 0; i < files.size(); ++i) {
        if (progress)
            progress->PumpMessages();
        const CListedFile& file = files[i];
        if (PlaceListedFile(file.Path, file.Attributes, target + file.Path.Mid(sourceLength), mode, registrationList)
                .Failed) {
            m_useListing = false;
            return false;  // the install fails at once; nothing more is copied
        }
        done += file.Size;
        // A folder of empty files advances by file count instead of bytes.
        int now = total ? static_cast<int>(done * 100 / total) : static_cast<int>((i + 1) * 100 / files.size());
        if (progress) {
            if (now != position) {
                position = now;
                progress->SetProgressPos(position);
            }
            progress->PumpMessages();
        }
    }
    m_useListing = false;
    m_listing.Clear();
    return true;
}

VLString CFilePlacer::StagedPathFor(const VLString& source, bool unique) const
{
    VLString staging = m_context.StagingFolder();
    VLString name = VLPath::GetFileName(source);
    VLString staged = staging + name;
    if (!unique)
        return staged;
    // Two targets of the same name (a file and its "x64\" twin) must not share
    // one staged copy, or one of them would receive the other's contents.
    const VLStringArray& used = m_context.StagedFiles;
    int dot = name.ReverseFind(L'.');
    VLString stem = dot > 0 ? name.Left(dot) : name;
    VLString extension = dot > 0 ? name.Mid(dot) : VLString();
    for (int n = 1; used.Find(staged, false) >= 0; ++n)
        staged = staging + stem + VLString::Format(L" (%d)", n) + extension;
    return staged;
}

void CFilePlacer::NoteStaged(const VLString& staged)
{
    m_context.StagedFiles.Add(staged);
}

bool CFilePlacer::ReplaceAtRestart(const VLString& source, const VLString& target)
{
    m_context.Journal.CreateFolder(m_context.StagingFolder());
    VLString staged = StagedPathFor(source, true);
    DWORD error = ERROR_SUCCESS;
    if (!CopyNoting(m_context.Journal, source, staged, error)) {
        VLLog::WriteFormat(L"CFilePlacer::ReplaceAtRestart", L"Copy to '%s' failed (error %d)", staged,
                           static_cast<int>(error));
        ::SetLastError(error);
        return false;
    }
    if (!VLFileSystem::MoveFileWithFlags(staged, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT)) {
        VLLog::WriteFormat(L"CFilePlacer::ReplaceAtRestart", L"MoveFileExW to '%s' failed (error %d)", target,
                           static_cast<int>(::GetLastError()));
        return false;
    }
    NoteStaged(staged);
    return true;
}

bool CFilePlacer::StageForCompletion(const VLString& source, const VLString& target, bool packageMode)
{
    VLString staging = m_context.StagingFolder();
    m_context.Journal.CreateFolder(staging);
    VLString staged = StagedPathFor(source, !packageMode);
    DWORD error = ERROR_SUCCESS;
    bool recorded = CopyNoting(m_context.Journal, source, staged, error);
    if (recorded) {
        NoteStaged(staged);
        if (m_context.Deferred.PendingInstall)
            m_context.Deferred.PendingInstall->Add(VLString::Format(L"%s|%s", target, staged));
        VLLog::WriteFormat(L"CFilePlacer::StageForCompletion", L"'%s' staged as '%s'", target, staged);
    } else {
        VLLog::WriteFormat(L"CFilePlacer::StageForCompletion", L"'%s' left out: copy to '%s' failed (error %d)", source,
                           staged, static_cast<int>(error));
    }
    if (target.IsEmpty() && packageMode) {
        // The data files beside a package travel with it.
        VLString folder = VLPath::GetFolder(source);
        std::vector<CListedFile> files;
        uint64_t total = 0;
        ListFiles(folder, files, total);
        const int folderLength = folder.GetLength();
        for (const CListedFile& file : files) {
            VLString copy = staging + file.Path.Mid(folderLength);
            m_context.Journal.CreateFolder(VLPath::GetFolder(copy));
            DWORD ignored = ERROR_SUCCESS;
            CopyNoting(m_context.Journal, file.Path, copy, ignored);
        }
    }
    ::SetLastError(error);
    return recorded;
}

CInstallFailure CFilePlacer::CopyCoreModulesOnce()
{
    const int passes = m_context.Is64BitWindows ? 2 : 1;
    VLString sourceFolder = m_context.InstallerFolder + L"Quenbox\\";
    VLString targetFolder = m_context.DestinationFolder;
    CInstallJournal& journal = m_context.Journal;
    for (int pass = 0; pass < passes; ++pass) {
        VLString from = pass == 0 ? sourceFolder : sourceFolder + L"x64\\";
        VLString to = pass == 0 ? targetFolder : targetFolder + L"x64\\";
        if (!journal.CreateFolder(to)) {
            DWORD error = ::GetLastError();
            return {to, error, VLString::Format(L"Could not create the folder '%s': %s", to, VLSystemErrorText(error))};
        }
        for (const wchar_t* name : kCoreModules) {
            VLString source = from + name;
            VLString target = to + name;
            // Every module must come from the package: a product without one
            // of them does not run.
            if (!IsReadableSource(source)) {
                DWORD error = ::GetLastError();
                VLLog::WriteFormat(L"CFilePlacer::CopyCoreModules", L"Package file '%s' cannot be read (error %d)",
                                   source, static_cast<int>(error));
                return {
                    source, error,
                    VLString::Format(L"Could not read the package file '%s': %s", source, VLSystemErrorText(error))};
            }
            VLFileSystem::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
            DWORD error = ERROR_SUCCESS;
            if (!CopyNoting(journal, source, target, error)) {
                VLLog::WriteFormat(L"CFilePlacer::CopyCoreModules", L"Copy to '%s' failed (error %d)", target,
                                   static_cast<int>(error));
                return {target, error,
                        VLString::Format(L"Could not copy '%s' to '%s': %s", source, target, VLSystemErrorText(error))};
            }
            VLFileSystem::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
        }
    }
    return {};
}

bool CFilePlacer::CopyCoreModules()
{
    IEngineHost* host = m_context.Host;
    for (int attempt = 1;; ++attempt) {
        CInstallFailure failed = CopyCoreModulesOnce();
        if (failed.Path.IsEmpty())
            return true;
        if (m_context.Silent) {
            // Nobody can answer Retry: a lock that another program lets go of
            // soon gets a few chances, then the install fails.
            if (attempt < kSilentCoreModuleAttempts) {
                VLLog::WriteFormat(L"CFilePlacer::CopyCoreModules", L"Silent: retrying in %d ms (attempt %d of %d)",
                                   static_cast<int>(kSilentRetryMilliseconds), attempt, kSilentCoreModuleAttempts);
                ::Sleep(kSilentRetryMilliseconds);
                continue;
            }
            m_context.Journal.Fail(failed.Path, failed.Error, failed.Text);
            return false;
        }
        if (!host) {
            m_context.Journal.Fail(failed.Path, failed.Error, failed.Text);
            return false;
        }
        VLString text =
            host->Translate(L"Install Wizard could not copy necessary files to the destination folder.\r\n\r\n") +
            VLString::Format(host->Translate(L"Please ensure that the file '%s' is not in use."), failed.Path);
        VLString retry = host->Translate(L"Retry");
        VLStringArray buttons;
        buttons.Add(retry);
        buttons.Add(host->Translate(L"Cancel"));
        VLString pressed = host->MessageBox(host->Translate(L"Failure Copying System File"), text, buttons);
        if (pressed == retry)
            continue;
        VLString critical =
            host->Translate(L"Install Wizard encountered a critical error and must close.\r\n\r\n") +
            host->Translate(L"It is recommended that you reboot your computer and install again.\r\n\r\n") +
            host->Translate(L"If this error persists, please uninstall and then install again.");
        VLStringArray ok;
        ok.Add(host->Translate(L"OK"));
        host->MessageBox(host->Translate(L"Install Error"), critical, ok);
        VLLog::WriteFormat(L"CFilePlacer::CopyCoreModules", L"Cancelled by the user after: %s", failed.Text);
        return false;
    }
}

bool CFilePlacer::InstallSystemFiles(IEngineProgress* progress, const VLStringArray& systemFolders,
                                     const VLString& fontsFolder, VLStringArray* registrationList)
{
    if (m_context.Portable)
        return true;
    IEngineHost* host = m_context.Host;
    auto showError = [host](const wchar_t* text) {
        if (!host)
            return;
        VLStringArray ok;
        ok.Add(host->Translate(L"OK"));
        host->MessageBox(host->Translate(L"Error"), host->Translate(text), ok);
    };
    for (int pass = 0; pass < systemFolders.GetCount(); ++pass) {
        const VLString& system = systemFolders[pass];
        if (system.IsEmpty()) {
            showError(
                L"The install wizard can not obtain the Windows system path. System files will not be installed.");
            continue;
        }
        if (!CopyFolder(kModeCheckVersion, progress, system, m_context.InstallerFolder + L"System\\Check Version\\",
                        registrationList) ||
            !CopyFolder(kModeAlwaysOverwrite, progress, system,
                        m_context.InstallerFolder + L"System\\Always Overwrite\\", registrationList))
            return false;
        if (fontsFolder.IsEmpty()) {
            showError(L"The install wizard can not obtain the system font path. Custom fonts will not be installed.");
            continue;
        }
        if (!CopyFolder(kModeFont, progress, fontsFolder, m_context.InstallerFolder + L"Fonts\\", registrationList))
            return false;
    }
    return true;
}
