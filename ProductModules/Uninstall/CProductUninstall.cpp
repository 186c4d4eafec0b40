/*
 * Uninstalls the product in a fixed order. Run reads the installation records, checks the
 * uninstaller's own folder against the recorded program folder, and asks the user unless silent.
 * Remove then takes away the shell registration, the shortcuts, the program files and finally the
 * records. Report shows a single closing message. Every text the user can see is translated into
 * members at the start of Run, because Remove unloads the tools module partway through and no
 * m_tools call follows that point. The records are deleted only when no file failed, so a failed
 * run can be repeated.
 */
#include "CProductUninstall.h"

#include "CFileAssociationCatalog.h"
#include "CShellRegistration.h"
#include "InstalledProduct.h"
#include "ProgramFiles.h"
#include "ShellRemoval.h"
#include "UninstallFolderRule.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLToolsHost.h"
#include "VLUserMessage.h"

#include <utility>

namespace {

const wchar_t kTag[] = L"Uninstall";

}  // namespace

// Maps an exit code to its phrase; any value outside the four enum codes gives "ended".
const wchar_t* VLUninstallExitText(int code)
{
    switch (code) {
    case kUninstallDone:
        return L"removed";
    case kUninstallDeclined:
        return L"declined by the user";
    case kUninstallFailed:
        return L"failed";
    case kUninstallRestartRequired:
        return L"removed; a restart completes the removal";
    default:
        return L"ended";
    }
}

CProductUninstall::CProductUninstall(VLToolsHost& tools, CUninstallPlaces places, HINSTANCE instance)
    : m_tools(tools),
      m_places(std::move(places)),
      m_instance(instance)
{
}

int CProductUninstall::Run(bool silent)
{
    m_productName = m_tools.GetProductName(1);
    // Translated now: the tools module is gone when the last message shows.
    m_caption = m_tools.Translate(L"Uninstall");
    // Each text is formatted completely here, product name included, so that Report needs nothing
    // from the tools module.
    m_doneText = VLString::Format(m_tools.Translate(L"%s was removed from your computer.").GetString(), m_productName);
    m_restartText = VLString::Format(
        m_tools.Translate(L"%s was removed. Some files are deleted when Windows restarts.").GetString(), m_productName);
    m_failedText = VLString::Format(
        m_tools.Translate(L"%s could not be removed completely. See the log for details.").GetString(), m_productName);

    // This name is the installations record's key; m_productName above is used only inside message
    // texts.
    const VLString recordName = m_tools.GetProductName(3);
    CInstalledProduct installed;
    // VLReadInstalledProduct fails only when neither the installations record nor the uninstall
    // entry exists. Nothing is removed in that case; the failure is reported unless silent.
    if (!VLReadInstalledProduct(m_places.recordsRoot, recordName, installed)) {
        VLLog::WriteFormat(kTag, L"No installation of '%s' is recorded", recordName);
        Report(silent, kUninstallFailed);
        return kUninstallFailed;
    }
    // The recorded folder is empty when the record and the entry name different folders. Removal
    // goes on only when VLCheckUninstallFolder accepts the pair of the uninstaller's folder and
    // this folder; any other result is logged with its text and returned as a failure.
    const VLString recorded = installed.RecordedProgramFolder();
    const VLString ownFolder = VLPath::GetFolder(m_places.programPath);
    VLLog::WriteFormat(kTag, L"Recorded program folder '%s', uninstaller in '%s'", recorded, ownFolder);
    EUninstallFolder check = VLCheckUninstallFolder(ownFolder, recorded);
    if (check != EUninstallFolder::kAccepted) {
        VLLog::WriteFormat(kTag, L"Program folder refused: %s", VLUninstallFolderText(check));
        Report(silent, kUninstallFailed);
        return kUninstallFailed;
    }

    // A silent run skips the question. Declining returns without calling Report, so no closing
    // message appears.
    if (!silent) {
        VLString question = VLString::Format(
            m_tools.Translate(L"Do you want to remove %s and all of its components?").GetString(), m_productName);
        if (!m_tools.AskYesNo(nullptr, m_caption, question)) {
            VLLog::Write(kTag, L"The user declined");
            return kUninstallDeclined;
        }
    }

    // The recorded folder gets a trailing backslash and is handed to every removal step as the
    // same string.
    int code = Remove(VLPath::AddTrailingBackslash(recorded), recordName);
    Report(silent, code);
    return code;
}

// Order matters. The association catalogue is read from the installed copy before its file is
// deleted. The tools module is unloaded before the folder goes because it is one of the program
// files. The records are deleted last, and only when every file was deleted or scheduled.
int CProductUninstall::Remove(const VLString& programFolder, const VLString& recordName)
{
    {
        VLLogScope scope(L"Uninstall: shell registration");
        // The catalogue of the installed copy, read before its file goes.
        CFileAssociationCatalog::SetSource({&m_tools, CArtFileLookup::ForProduct(programFolder, VLString())});
        const CFileAssociationCatalog& catalog = CFileAssociationCatalog::Get();
        if (!catalog.IsLoaded())
            scope.WriteFormat(L"No file association catalogue; only the product's own types go back: %s",
                              catalog.GetLoadFailure());
        CShellRegistration registration(CShellIdentity::FromProduct(m_tools, programFolder, VLString()));
        VLHandBackAssociations(registration, catalog.GetSupportedExtensions());
        VLRemoveScriptEntries(registration);
        VLRemoveDefaultPrograms(registration.GetIdentity());
    }  // handing back only notifies: the registration's destructor writes nothing

    {
        VLLogScope scope(L"Uninstall: shortcuts");
        int links = 0;
        const VLString startMenu = m_tools.GetStartMenuFolder();
        // The Start-menu name must be a single folder name with no backslash. That way the
        // empty-folder removal below can only delete that one folder under programsFolder.
        if (!m_places.programsFolder.IsEmpty() && !startMenu.IsEmpty() && startMenu.Find(L'\\') < 0)
            links += VLRemoveLinksInto(VLPath::AddTrailingBackslash(m_places.programsFolder) + startMenu, programFolder,
                                       true);
        // Shortcuts on the desktop and in Quick Launch are deleted, but those folders are kept
        // (false).
        links += VLRemoveLinksInto(m_places.desktopFolder, programFolder, false);
        if (!m_places.appDataFolder.IsEmpty())
            links += VLRemoveLinksInto(VLPath::AddTrailingBackslash(m_places.appDataFolder) +
                                           L"Microsoft\\Internet Explorer\\Quick Launch\\",
                                       programFolder, false);
        scope.WriteFormat(L"%d shortcuts deleted", links);
    }

    // The tools module is a program file too.
    m_tools.Unload(m_instance);

    CFileRemoval files;
    {
        VLLogScope scope(L"Uninstall: program files");
        (void)VLMoveRunningProgramAway(m_places.programPath, programFolder, m_places.tempFolder);
        VLRemoveProgramFolder(programFolder, files);
        scope.WriteFormat(L"%d deleted, %d deleted at the next restart, %d failed", files.deleted, files.scheduled,
                          files.failed);
    }
    // One failed file is enough to keep both records. The next run then still finds the
    // installation and the folder check still passes.
    if (files.failed > 0) {
        // The records stay, so the uninstaller can run again.
        VLLog::WriteFormat(kTag, L"Not removed: %s; the records are kept", files.firstFailure);
        return kUninstallFailed;
    }

    // The records are read again to learn the uninstall key name. The result is ignored: even on
    // failure the record name is filled in and used as the key, and missing keys count as removed.
    CInstalledProduct installed;
    (void)VLReadInstalledProduct(m_places.recordsRoot, recordName, installed);
    if (!VLRemoveInstalledProductRecords(m_places.recordsRoot, installed)) {
        VLLog::Write(kTag, L"The uninstall entry or the installations record could not be deleted");
        return kUninstallFailed;
    }
    VLLog::WriteFormat(kTag, L"Records of '%s' deleted", recordName);
    // For example, 0 failed and 3 scheduled gives kUninstallRestartRequired (3010); 0 scheduled
    // gives kUninstallDone.
    return files.scheduled > 0 ? kUninstallRestartRequired : kUninstallDone;
}

void CProductUninstall::Report(bool silent, int code)
{
    // A declined run has already ended without a message, so here it shows nothing, just like a
    // silent run.
    if (silent || code == kUninstallDeclined)
        return;
    // Any code other than done or restart-required, including a failure in Run before removal,
    // uses the failure text.
    const VLString& text = code == kUninstallDone              ? m_doneText
                           : code == kUninstallRestartRequired ? m_restartText
                                                               : m_failedText;
    // A system box: the tools module may already be unloaded.
    VLUserMessage::Show(m_caption, text, MB_OK | (code == kUninstallFailed ? MB_ICONERROR : MB_ICONINFORMATION));
}
