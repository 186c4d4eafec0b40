/*
 * Sets up the product's default library and settings from the package's library folder.
 * LoadDefaultLibraryAndSettings drives it: unless an existing non-portable installation is kept,
 * it copies the package library into the application data "Library\" folder, and separately
 * imports the package's "Settings\" files through the tools module and then strips machine-bound
 * values. Every folder or file this run creates goes through the context's journal. The journal
 * records only what did not exist before, so a rollback removes no file that was already there.
 */
#include "DefaultLibraryAndSettings.h"

#include "VLFile.h"
#include "VLFileLister.h"
#include "VLFileSystem.h"
#include "VLLog.h"
#include "VLMoveCopyDirectory.h"
#include "VLPath.h"
#include "VLReaderHost.h"

namespace {

// Log tag shared by every message of this file.
const wchar_t kTag[] = L"LoadDefaultLibraryAndSettings";

// Not empty: some file other than "Thumbs.db", in any sub-folder.
bool HasContent(const VLString& folder)
{
    return VLFileSystem::DirectoryExists(folder) && !VLFileSystem::IsDirectoryEmpty(folder, true, false);
}

}  // namespace

CDefaultLibraryAndSettings::CDefaultLibraryAndSettings(CInstallContext& context, IEngineProgress& progress,
                                                       const VLString& appDataFolder)
    : m_context(context),
      m_progress(progress),
      m_appDataFolder(VLPath::AddTrailingBackslash(appDataFolder))
{
}

bool CDefaultLibraryAndSettings::LoadDefaultLibraryAndSettings()
{
    // A portable install always gets the defaults, even over an existing one. The false return
    // tells the caller that nothing was loaded.
    if (m_context.ExistingInstall && !m_context.Portable) {
        VLLog::Write(kTag, L"existing installation: library and settings kept");
        return false;
    }
    const VLString libraryFolder = VLPath::AddTrailingBackslash(m_context.LibraryFolder);
    // With no package library folder or no application data folder there is nothing to load. This
    // still counts as success, unlike the kept-installation case.
    if (libraryFolder.IsEmpty() || m_appDataFolder.IsEmpty())
        return true;

    // The library copy and the settings import are independent. The settings are still imported
    // when the copy is skipped because the target already holds a user library.
    if (HasContent(libraryFolder)) {
        const VLString target = m_appDataFolder + L"Library\\";
        if (CopyLibrary(target)) {
            // The default settings are imported below instead.
            VLFileSystem::DeleteDirectoryTree(target + L"Settings\\");
            // The marker is written only after a real copy, so a user's own library never gets
            // one.
            WriteEmptyFile(target + kCloneMarker);
        }
        m_progress.PumpMessages();
    }

    const VLString settingsFolder = libraryFolder + L"Settings\\";
    if (HasContent(settingsFolder)) {
        ImportDefaultSettings(settingsFolder);
        // Cleaning runs only after an import attempt, so the values it removes are the ones the
        // defaults just brought in.
        CleanImportedSettings();
        m_progress.PumpMessages();
    }
    return true;
}

bool CDefaultLibraryAndSettings::CopyLibrary(const VLString& target)
{
    // A library already there is the user's (an uninstall keeps it, and a
    // portable folder may hold one): the defaults never replace it.
    if (HasContent(target)) {
        VLLog::WriteFormat(kTag, L"%s holds a library: kept, the default library is not copied", target);
        return false;
    }
    const VLString source = VLPath::AddTrailingBackslash(m_context.LibraryFolder);

    // The folders are made through the journal and the files that are new
    // are noted, so that a failed run takes the copy away again.
    VLStringArray entries;
    VLFileLister lister;
    lister.SetRecurse(true);
    lister.SetIncludeFolders(true);
    lister.List(source, entries);
    // Listing happens before the target exists. The root folder is made through the journal, so a
    // failed run removes it.
    if (!m_context.Journal.CreateFolder(target)) {
        VLLog::WriteFormat(kTag, L"%s cannot be made", target);
        return false;
    }
    VLStringArray newFiles;
    for (int i = 0; i < entries.GetCount(); ++i) {
        // Each listed entry begins with source, so its remainder is appended to target. For
        // example, source "C:\Pkg\Library\" with entry "C:\Pkg\Library\Art\a.jpg" maps to target +
        // "Art\a.jpg".
        const VLString destination = target + entries[i].Mid(source.GetLength());
        // Folder entries end in a backslash. Each one is created through the journal before the
        // copy, so every folder is recorded.
        if (destination.GetLast() == L'\\')
            m_context.Journal.CreateFolder(destination);
        else if (!VLFileSystem::FileExists(destination))
            newFiles.Add(destination);
    }

    VLMoveCopyDirectory copy;
    // The completeness flag is only logged; the method returns true even for a partial copy.
    const bool complete = copy.Copy(source, target);
    for (int i = 0; i < newFiles.GetCount(); ++i) {
        // Only listed files that the copy actually produced are noted in the journal.
        if (VLFileSystem::FileExists(newFiles[i]))
            m_context.Journal.NoteCreatedFile(newFiles[i]);
    }
    VLLog::WriteFormat(kTag, L"default library copied to %s: %s", target, complete ? L"complete" : L"incomplete");
    return true;
}

bool CDefaultLibraryAndSettings::ImportDefaultSettings(const VLString& settingsFolder)
{
    // The tools module reads the settings files through the reader module.
    bool imported = false;
    // Without the reader module, or with no tools host, nothing is imported and the result stays
    // false.
    if (!VLReaderHost::Get().EnsureLoaded())
        VLLog::Write(kTag, L"reader module not loaded: default settings not imported");
    else if (m_context.Tools != nullptr)
        imported = m_context.Tools->ImportDefaultSettings(settingsFolder);
    VLLog::WriteFormat(kTag, L"default settings of %s: %s", settingsFolder, imported ? L"imported" : L"not imported");

    // The settings folder is created through the journal even when the import failed, because the
    // TV settings file is copied there regardless.
    const VLString target = VLPath::RemoveInvalidCharacters(VLPath::AddTrailingBackslash(m_appDataFolder + L"Settings"));
    m_context.Journal.CreateFolder(target);
    // A file already there is the user's and stays.
    const VLString tvSettings = target + kTvSettingsFile;
    if (!VLFileSystem::FileExists(tvSettings) &&
        VLFileSystem::CopyFileTo(settingsFolder + kTvSettingsFile, tvSettings, false))
        m_context.Journal.NoteCreatedFile(tvSettings);
    // Only the tools module's import decides the result; the TV settings copy does not affect it.
    return imported;
}

void CDefaultLibraryAndSettings::CleanImportedSettings()
{
    // Without a tools host there is no settings store to clean.
    if (m_context.Tools == nullptr)
        return;
    const VLToolsHost& tools = *m_context.Tools;
    // Sections that are missing are not made just to be emptied.
    VLSettingsSection root = tools.OpenExistingSection(L"", 0);
    // These whole sections are dropped below the root: CD writer, installer, library-specific and
    // portable device settings.
    for (const wchar_t* section : {L"CD Writer", L"Installer", L"Library Specific", L"Portable Devices"})
        root.RemoveSection(section);
    // The DLNA server list and the library server's UUID are removed.
    tools.OpenExistingSection(L"DLNA", 0).RemoveSection(L"Servers");
    tools.OpenExistingSection(L"Library Server", 0).RemoveValue(L"UUID");
    VLSettingsSection properties = tools.OpenExistingSection(L"Properties", 0);
    // These values are removed: the library location and name, the last single-folder import, and
    // the install run counters and first-install date.
    for (const wchar_t* value :
         {L"Library", L"Library Directory", L"Library Name", L"Import - Last Import Single Folder",
          L"Install - Number Runs Total", L"Install - Number Runs After Last Install", L"Install - First Install Date",
          L"Install - First Install"})
        properties.RemoveValue(value);
}

bool CDefaultLibraryAndSettings::WriteEmptyFile(const VLString& path)
{
    // Existence is checked before opening, because kCreateAlways makes the file exist afterwards.
    // A file that was already there is reopened but not noted, so a rollback keeps it.
    const bool existed = VLFileSystem::FileExists(path);
    VLFile file;
    if (!file.Open(path, false, true, VLFile::kCreateAlways))
        return false;
    if (!existed)
        m_context.Journal.NoteCreatedFile(path);
    return true;
}
