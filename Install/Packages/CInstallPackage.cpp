/*
 * Installs one package in stages that share the object's fields. Load reads and checks the
 * definition into m_definition and must succeed before Install does anything. Install runs
 * InstallSteps, which locates or fetches the data file, applies the one data action that sets
 * m_dataFolder, runs each file entry's commands and records versions and uninstall entries. Each
 * failure goes through Fail, which stores the latest error. Downloaded files in the temp folder
 * are removed by CleanUpDataFile, and CleanUp later deletes an unzip folder.
 */
#include "CInstallPackage.h"

#include "CFileLoader.h"

#include "PackagePathRules.h"
#include "VLFileSystem.h"
#include "VLFolders.h"
#include "VLLog.h"
#include "VLMoveCopyDirectory.h"
#include "VLPath.h"
#include "VLSharedMemory.h"
#include "VLToolsHost.h"
#include "VLXmlDocument.h"

#include <windows.h>

namespace {

constexpr const wchar_t* kTag = L"CInstallPackage";

VLString FullPath(const VLString& path)
{
    wchar_t buffer[VLPath::kPathBufferSize] = {};
    // GetFullPathNameW returns 0 on failure and the needed size when the buffer is too small, so
    // both cases keep the path as given.
    const DWORD length = ::GetFullPathNameW(path, VLPath::kPathBufferSize, buffer, nullptr);
    return length > 0 && length < VLPath::kPathBufferSize ? VLString(buffer) : path;
}

// The root element of a skin's "main.xml"; empty when it cannot be read.
VLString SkinRoot(const VLString& folder)
{
    VLXmlDocument doc;
    if (!doc.Load(folder + L"main.xml"))
        return VLString();
    doc.ResetPos();
    // After ResetPos the first FindElem lands on the document's root element.
    return doc.FindElem() ? doc.GetTagName() : VLString();
}

}  // namespace

CInstallPackage::CInstallPackage(const CInstallPackageServices& services) : m_services(services)
{
    // Kept with a trailing backslash so every later "ProgramFolder + name" join forms a valid
    // path.
    m_services.ProgramFolder = VLPath::AddTrailingBackslash(m_services.ProgramFolder);
}

bool CInstallPackage::Fail(const VLString& error)
{
    // Overwrites any earlier error and returns false, so callers can end with "return Fail(...)".
    m_error = error;
    VLLog::WriteFormat(kTag, L"Failed: %s", error);
    return false;
}

bool CInstallPackage::HasAction(const wchar_t* action) const
{
    return m_definition.Actions.Contains(action, false);
}

// Picks the folder in order: the service's TempFolder, then the product's "File Location - Temp
// Location" setting (default: system temp plus product name), then the system temp folder. The
// result always ends in a backslash and is created if missing.
VLString CInstallPackage::TempFolder() const
{
    VLString folder = m_services.TempFolder;
    if (folder.IsEmpty() && m_services.Tools) {
        VLString fallback = VLFolders::GetTempFolder() + m_services.Tools->GetProductName(3);
        folder = m_services.Tools->OpenSection(L"Properties", kVLScopeUser)
                     .GetText(L"File Location - Temp Location", fallback);
    }
    if (folder.IsEmpty())
        folder = VLFolders::GetTempFolder();
    folder = VLPath::AddTrailingBackslash(folder);
    VLFileSystem::EnsureDirectory(folder);
    return folder;
}

bool CInstallPackage::Fetch(const VLString& url, const VLString& file, const VLString& title)
{
    VLLog::WriteFormat(kTag, L"Fetching '%s' to '%s'", url, file);
    // The injected fetcher wins; otherwise the file loader fetches and replaces any existing file.
    if (m_services.Fetch ? m_services.Fetch(url, file, title, L"Working...")
                         : CFileLoader().LoadToFile(url, file, CFileLoader::kReplace))
        return true;
    VLFileSystem::RemoveFile(file);  // a partial download is no data
    return Fail(VLString::Format(L"Failed to download '%s'.", url));
}

bool CInstallPackage::Load(const VLString& pathOrAddress)
{
    VLLogScope scope(L"CInstallPackage::Load");
    scope.WriteFormat(L"Package: %s", pathOrAddress);
    m_loaded = false;
    VLString path = pathOrAddress;
    const bool downloaded = path.Left(7).EqualsNoCase(L"http://");
    if (downloaded) {
        // A unique name in the temp folder keeps an existing file there from being overwritten.
        path = VLFileSystem::MakeUniqueFileName(TempFolder() + L"InstallPackage.qbp");
        if (!Fetch(pathOrAddress, path, L"Install Package"))
            return false;
    } else {
        path = FullPath(path);
    }
    // For a downloaded package this names the removed temp copy, so later lookups "beside the
    // package" search the temp folder.
    m_packagePath = path;
    VLString error;
    const bool read = ReadPackageDefinition(path, m_definition, error);
    // A downloaded definition is read whole; its copy is not left behind.
    if (downloaded)
        VLFileSystem::RemoveFile(path);
    if (!read)
        return Fail(error);
    scope.WriteFormat(L"%s form: Name '%s', URL '%s', Version '%s', actions '%s', %d file entries",
                      m_definition.IsXml ? L"XML" : L"INI", m_definition.Name, m_definition.Url, m_definition.Version,
                      m_definition.Actions.Join(L"|"), static_cast<int>(m_definition.Files.size()));
    // All three are required; an empty one fails the load and leaves m_loaded false.
    if (m_definition.Actions.IsEmpty() || m_definition.Name.IsEmpty() || m_definition.Url.IsEmpty())
        return Fail(L"The package lacks actions, a name or a URL.");
    // The name becomes a folder and a settings path: a hostile one must not
    // reach outside them.
    if (!IsSafeComponentName(m_definition.Name))
        return Fail(VLString::Format(L"The package name '%s' is no folder name.", m_definition.Name));
    m_folderName = m_definition.Name;
    m_folderName.TrimTrailingBackslashes();
    m_loaded = true;
    return true;
}

bool CInstallPackage::LocateData()
{
    VLString url = m_definition.Url;
    const VLString packageFolder = VLPath::GetFolder(m_packagePath);
    // An archive that already lies beside the package is not fetched again.
    if (url.Find(L'/') >= 0 && url.EndsWith(L"zip", false)) {
        const VLString name = url.Mid(url.ReverseFind(L'/') + 1);
        if (!name.IsEmpty() && VLFileSystem::FileExists(packageFolder + name))
            url = packageFolder + name;
    }
    if (!url.StartsWith(L"http://") && !url.StartsWith(L"ftp://")) {
        m_dataFile = url.Find(L'\\') < 0 ? packageFolder + url : url;
        m_dataIsLocal = true;
        m_dataFolder = VLPath::GetFolder(m_dataFile);
        VLLog::WriteFormat(kTag, L"Local data: %s", m_dataFile);
        return true;
    }
    m_dataFileName = url.Mid(url.ReverseFind(L'/') + 1);
    const VLString file =
        VLFileSystem::MakeUniqueFileName(TempFolder() + L"InstallPackage." + DownloadExtension(m_dataFileName));
    if (!Fetch(url, file, m_definition.Name))
        return false;
    m_dataFile = file;
    m_dataFolder = VLPath::GetFolder(file);
    m_dataIsLocal = false;
    return true;
}

bool CInstallPackage::Unpack(const VLString& folder)
{
    IVLTools* tools = m_services.Tools ? m_services.Tools->Tools() : nullptr;
    IVLFileServices* files = tools ? tools->GetFileServices() : nullptr;
    // The folder is emptied first so files from an earlier unpack cannot mix with this archive's.
    if (VLFileSystem::DirectoryExists(folder))
        VLFileSystem::DeleteDirectoryTree(folder);
    const bool keepFolders = HasAction(L"SAVE_DIR_STRUCT");
    VLLog::WriteFormat(kTag, L"Unpacking '%s' into '%s'%s", m_dataFile, folder,
                       keepFolders ? L" keeping folders" : L"");
    // Without the tools host or its file services, unpacking fails; any failure removes the
    // half-filled folder.
    if (files && VLFileSystem::EnsureDirectory(folder) && files->Unzip(m_dataFile, folder, keepFolders))
        return true;
    VLFileSystem::DeleteDirectoryTree(folder);
    return false;
}

bool CInstallPackage::InstallSkin()
{
    const VLString skins = m_services.ProgramFolder + L"Skins\\";
    const VLString miniView = skins + L"Mini View\\" + m_folderName + L"\\";
    // Unpacked aside first: an archive that fails leaves the installed skin as it was.
    const VLString staging = TempFolder() + L"InstallSkin\\" + m_folderName + L"\\";
    if (!Unpack(staging))
        return Fail(L"INSTALLSKIN action failed.");
    const VLString root = SkinRoot(staging);
    VLString target = miniView;
    // The root element picks the target; an unreadable "main.xml" or any other root leaves the
    // skin in "Mini View".
    if (root.EqualsNoCase(L"QBMS"))
        target = skins + L"Standard View\\" + m_folderName + L"\\";
    else if (root.EqualsNoCase(L"QBFS"))
        target = skins + L"Darovad Iduv\\" + m_folderName + L"\\";
    VLLog::WriteFormat(kTag, L"Skin root '%s': %s", root, target);
    // The mini-view folder of that name is always replaced, as is the target.
    VLFileSystem::DeleteDirectoryTree(miniView);
    VLFileSystem::DeleteDirectoryTree(target);
    const bool moved = VLFileSystem::EnsureDirectory(target) && VLMoveCopyDirectory().Move(staging, target);
    VLFileSystem::DeleteDirectoryTree(staging);
    if (!moved)
        return Fail(L"INSTALLSKIN action failed.");
    // Later file commands then find the skin's files in its installed folder.
    m_dataFolder = target;
    return true;
}

bool CInstallPackage::RunDataAction()
{
    m_dataAction = FindDataAction(m_definition.Actions);
    VLLog::WriteFormat(kTag, L"Action %s", DataActionName(m_dataAction));
    switch (m_dataAction) {
    case PackageDataAction::UnzipDir:
        // Unpacked into a temp subfolder named after the package; CleanUp deletes it after a
        // successful install.
        m_unpackFolder = TempFolder() + m_folderName + L"\\";
        if (!Unpack(m_unpackFolder))
            return Fail(VLString::Format(L"Failed to unzip file '%s'.", m_dataFile));
        m_dataFolder = m_unpackFolder;
        return true;
    case PackageDataAction::InstallSkin:
        return InstallSkin();
    case PackageDataAction::InstallMedia:
        // The data folder stays as LocateData set it: the folder holding the data file.
        return true;
    case PackageDataAction::None:
        // With no data, file names resolve against the package's own folder.
        m_dataFolder = VLPath::GetFolder(m_packagePath);
        return true;
    case PackageDataAction::Invalid:
        break;
    }
    return Fail(L"The package has no UNZIPDIR, INSTALLSKIN, INSTALLMEDIA or NONE action.");
}

bool CInstallPackage::RunFileActions()
{
    for (const PackageFileEntry& entry : m_definition.Files) {
        FileState file;
        file.FileText = entry.File;
        file.IsUrl = entry.IsUrl;
        // An address entry keeps its address; any other entry resolves against the data folder
        // that the data action chose.
        file.CurrentFile = entry.IsUrl ? entry.File : m_dataFolder + entry.File;
        file.SourceFile = file.CurrentFile;
        for (const PackageFileAction& action : entry.Actions) {
            // The first failing command stops the whole install; changes already made stay.
            if (!RunCommand(file, action))
                return false;
        }
    }
    return true;
}

void CInstallPackage::Record()
{
    if (!m_services.Tools)
        return;
    if (!m_definition.Version.IsEmpty()) {
        VLSettingsSection plugins = m_services.Tools->OpenSection(L"Plugins", kVLScopeMachine);
        // Records the version under the package name in machine-scope "Plugins" and adds a "V"
        // entry pointing at that value.
        plugins.SetText(m_definition.Name, m_definition.Version);
        m_uninstallList.Add(L"V" + plugins.GetPath() + L"\\" + m_definition.Name);
    }
    if (m_uninstallList.IsEmpty())
        return;
    VLSettingsSection uninstall =
        m_services.Tools->OpenSection(L"Plugins\\Uninstall\\" + m_folderName, kVLScopeMachine);
    // A reinstall with fewer entries must not leave the old ones behind.
    uninstall.RemoveAllValues();
    const int count = m_uninstallList.GetCount();
    for (int i = 0; i < count; ++i)
        uninstall.SetText(VLString::FromInt(i), m_uninstallList[count - 1 - i]);
    VLLog::WriteFormat(kTag, L"Recorded %d uninstall entries", count);
}

void CInstallPackage::CleanUpDataFile(bool failedBeforeFileActions)
{
    // Local data files and "DONT_CLEANUP" packages are never deleted here.
    if (m_dataIsLocal || m_dataFile.IsEmpty() || HasAction(L"DONT_CLEANUP"))
        return;
    // A download is removed after an early failure, or after an unzip or skin install whose
    // contents were unpacked elsewhere; for INSTALLMEDIA and NONE it is kept.
    if (failedBeforeFileActions || m_dataAction == PackageDataAction::UnzipDir ||
        m_dataAction == PackageDataAction::InstallSkin) {
        VLLog::WriteFormat(kTag, L"Deleting the downloaded '%s'", m_dataFile);
        VLFileSystem::RemoveFile(m_dataFile);
    }
}

void CInstallPackage::SignalFailure()
{
    VLSharedMemory block;
    // When the named block cannot be opened, no failure is signalled there.
    if (block.Open(L"InstallPackageError", sizeof(DWORD)))
        *reinterpret_cast<volatile DWORD*>(block.GetData()) = 1;
}

bool CInstallPackage::InstallSteps(bool& failedBeforeFileActions)
{
    // Stays true until the data action has succeeded, telling CleanUpDataFile whether the data
    // file was already used.
    failedBeforeFileActions = true;
    if (!m_loaded)
        return Fail(L"No package is loaded.");
    if (!LocateData() || !RunDataAction())
        return false;
    failedBeforeFileActions = false;
    if (!RunFileActions())
        return false;
    Record();
    return true;
}

bool CInstallPackage::Install()
{
    VLLogScope scope(L"CInstallPackage::Install");
    scope.WriteFormat(L"Package '%s' from %s", m_definition.Name, m_packagePath);
    bool failedBeforeFileActions = true;
    m_installed = InstallSteps(failedBeforeFileActions);
    // Runs on success and on failure alike, before the failure is signalled.
    CleanUpDataFile(failedBeforeFileActions);
    if (!m_installed)
        SignalFailure();
    scope.SetResult(m_installed ? 1 : 0);
    return m_installed;
}

bool CInstallPackage::CleanUp()
{
    // The unpack folder is deleted only for a successful UNZIPDIR install; otherwise it stays.
    if (m_installed && !HasAction(L"DONT_CLEANUP") && !HasAction(L"NONE") &&
        m_dataAction == PackageDataAction::UnzipDir && !m_unpackFolder.IsEmpty()) {
        VLLog::WriteFormat(kTag, L"Deleting the unpack folder '%s'", m_unpackFolder);
        VLFileSystem::DeleteDirectoryTree(m_unpackFolder);
    }
    return true;
}
