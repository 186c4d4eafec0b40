#include "InstallCleaning.h"

#include "DeferredOperations.h"
#include "ObsoleteSettings.h"
#include "VLDirectoryFinder.h"
#include "VLFileSystem.h"
#include "VLHandle.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLServerRegistration.h"

namespace {

const wchar_t kLogTag[] = L"CInstallCleaning";

// What earlier versions installed and this one does not, relative to the
// destination, in the order they are removed; a trailing backslash marks a
// folder.
const wchar_t* const kObsoleteEntries[] = {
    L"fix.dll",
    L"Plugins\\tv_lights.dll",
    L"Plugins\\dzip32.dll",
    L"Plugins\\dunzip32.dll",
    L"Plugins\\server_upnp.dll",
    L"Plugins\\server_library.dll",
    L"Plugins\\RemoteServer.dll",
    L"Visualizations\\3D\\VisStudio3D.dll",
    L"Visualizations\\Vis Studio\\Vis Studio.dll",
    L"Visualizations\\Track Info\\Track Info.dll",
    L"Data\\Default Art\\DLNAContainerBackground.png",
    L"Data\\Default Art\\DLNAContainerBackgroundAudio.png",
    L"Data\\Default Art\\DLNAContainerBackgroundImages.png",
    L"Data\\Default Art\\DLNAContainerBackgroundVideo.png",
    L"Plugins\\int_AudioScrobbler.dll",
    L"VLWeb.dll",
    L"Plugins\\ForceVideoType.ax",
    L"Web\\",
    L"Skins\\Darovad Iduv\\Theme\\",
    L"Plugins\\ffdshow\\",
    L"Plugins\\LAVFilters\\",
    L"TV\\QBTVControl.dll",
};

// Whether another program holds a file below folder so that it cannot be
// deleted. Windows refuses to move such a folder, Wine moves it; asked
// first, the held file stays in place either way and the copy stages its
// replacement.
bool HoldsFileInUse(const VLString& folder)
{
    VLDirectoryFinder finder(folder);
    while (finder.Next()) {
        if (finder.IsFolder()) {
            if (!(finder.GetAttributes() & FILE_ATTRIBUTE_REPARSE_POINT) && HoldsFileInUse(finder.GetPath()))
                return true;
            continue;
        }
        VLUniqueFile file(::CreateFileW(VLPath::ToSystemPath(finder.GetPath()), DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file)
            return true;
    }
    return false;
}

// Product-information feature: the whole data, skin and store folders go.
constexpr int kFeatureRemoveDataFolders = 84;

}  // namespace

void CInstallCleaning::Run()
{
    VLLogScope scope(kLogTag);
    // Every path below is relative to the destination; without one they
    // would name files of the current folder.
    const bool hasDestination = !m_context.DestinationFolder.IsEmpty();
    if (hasDestination)
        RemoveFixedEntries();
    if (m_context.Tools != nullptr)
        VLRemoveObsoleteSettings(*m_context.Tools);
    if (hasDestination)
        RemoveDataFolders();
    ResetDeferredState();
    if (hasDestination)
        RemoveConfiguredFiles();
}

bool CInstallCleaning::RemoveFile(const VLString& path, bool unregisterFirst)
{
    const DWORD attributes = VLFileSystem::GetAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    if (unregisterFirst && IsRegistrableFile(path) && m_context.Runner != nullptr &&
        !m_context.Runner->UnregisterWithRegSvr32x86(path))
        VLLog::WriteFormat(kLogTag, L"%s not unregistered; deleted all the same", path);
    if (VLFileSystem::RemoveFile(path))
        return true;
    const int error = static_cast<int>(::GetLastError());
    VLStringArray* pending = m_context.Deferred.PendingInstall;
    if (pending == nullptr) {
        VLLog::WriteFormat(kLogTag, L"%s not deleted (error %d)", path, error);
        return false;
    }
    const VLString entry = VLString::Format(L"%s|%s", path, L"_DELETEFILE");
    if (pending->Find(entry, false) < 0)
        pending->Add(entry);
    VLLog::WriteFormat(kLogTag, L"%s not deleted (error %d); deleted on completion", path, error);
    return true;
}

bool CInstallCleaning::RemoveFolder(const VLString& folder)
{
    const VLString path = VLPath::RemoveTrailingBackslash(folder);
    const DWORD attributes = VLFileSystem::GetAttributes(path);
    if (path.IsEmpty() || attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return VLFileSystem::RemoveFolder(path);
    return VLFileSystem::DeleteDirectoryTree(path);
}

void CInstallCleaning::SetAsideFolder(const VLString& folder)
{
    const VLString path = VLPath::RemoveTrailingBackslash(folder);
    const DWORD attributes = VLFileSystem::GetAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveFolder(folder);
        return;
    }
    VLString heldAt = path + L" (set aside)";
    for (int n = 2; VLFileSystem::GetAttributes(heldAt) != INVALID_FILE_ATTRIBUTES; ++n)
        heldAt = VLString::Format(L"%s (set aside %d)", path, n);
    if (!HoldsFileInUse(path) && VLFileSystem::MoveFileTo(path, heldAt))
        m_context.Journal.NoteSetAside(path, heldAt);
    else
        RemoveFolder(folder);
}

void CInstallCleaning::RemoveFixedEntries()
{
    for (const wchar_t* entry : kObsoleteEntries) {
        const VLString path = m_context.DestinationFolder + entry;
        if (path.GetLast() == L'\\')
            SetAsideFolder(path);
        else
            RemoveFile(path, true);
    }
}

void CInstallCleaning::RemoveDataFolders()
{
    const VLString& destination = m_context.DestinationFolder;
    if (m_context.Tools != nullptr && m_context.Tools->HasFeature(kFeatureRemoveDataFolders)) {
        for (const wchar_t* folder : {L"Data\\", L"Skins\\", L"Stores\\"})
            SetAsideFolder(destination + folder);
    }
    SetAsideFolder(destination + L"Data\\Saved Views\\");
    SetAsideFolder(destination + L"Skins\\Darovad Iduv\\Themes\\Default\\");
}

void CInstallCleaning::ResetDeferredState()
{
    // The earlier run's staged files and its list for the completion program
    // (a kept package among them) belong to the installation this run
    // replaces: a run that fails puts both back.
    if (!m_context.DestinationFolder.IsEmpty())
        SetAsideFolder(m_context.StagingFolder());
    if (m_context.Tools == nullptr)
        return;
    VLSettingsSection finalize = m_context.Tools->OpenExistingSection(VLDeferred::kFinalizeSection, kVLScopeMachine);
    if (!finalize.IsOpen())
        return;
    VLStringArray names;
    finalize.ListValues(names);
    VLStringArray texts;
    for (int i = 0; i < names.GetCount(); ++i)
        texts.Add(finalize.GetText(names[i]));
    finalize.RemoveAllValues();
    if (names.GetCount() == 0)
        return;
    const VLToolsHost* tools = m_context.Tools;
    m_context.Journal.NoteUndo([tools, names, texts] {
        VLSettingsSection section = tools->OpenSection(VLDeferred::kFinalizeSection, kVLScopeMachine);
        for (int i = 0; i < names.GetCount(); ++i)
            section.SetText(names[i], texts[i]);
    });
}

void CInstallCleaning::RemoveConfiguredFiles()
{
    if (m_context.Tools == nullptr)
        return;
    const VLString list = m_context.Tools->GetConfigText(L"/*/Product/ObsoleteFiles");
    if (list.IsEmpty())
        return;
    VLStringArray entries;
    entries.Split(list, L";");
    for (int i = 0; i < entries.GetCount(); ++i) {
        const VLString& entry = entries[i];
        // An empty entry would name the destination itself. A relative entry
        // belongs to the destination, not to whatever the current folder is.
        if (entry.IsEmpty())
            continue;
        RemoveFile(VLPath::IsValidAbsolutePath(entry) ? entry : m_context.DestinationFolder + entry, true);
    }
}
