#include "InstallSequence.h"

#include <objbase.h>

#include "CArtFileLookup.h"
#include "CFileAssociationCatalog.h"
#include "CShellRegistration.h"
#include "CVersionInfo.h"
#include "FilePlacer.h"
#include "SystemFiles.h"
#include "ProductRecords.h"
#include "ToolsEngineHost.h"
#include "VLFileSystem.h"
#include "VLFolders.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLProcessRecord.h"
#include "VLSystemInfo.h"

void VLBuildInstallContext(CInstallContext& c, InstallOptionsData& options, const VLString& installerFolder,
                           const VLToolsHost& tools)
{
    c.InstallerFolder = installerFolder;
    c.DestinationFolder =
        options.DestinationFolder.IsEmpty() ? VLString() : VLPath::AddTrailingBackslash(options.DestinationFolder);
    c.Is64BitWindows = VLIsWindows64();
    c.Portable = options.Portable;
    c.ExistingInstall = options.ExistingInstall;
    c.Upgrade = options.Upgrade;
    c.NoUpgrade = options.NoUpgrade;
    c.NoDependencies = options.NoDependencies;
    c.NoDriver = options.NoDriver;
    c.Silent = options.Silent;
    c.DistributorID = options.DistributorID;
    c.ExistingUninstallKey = options.ExistingUninstallKey;
    c.OsVersionCode = VLGetOSVersionCode();
    c.SupportFolders = options.SupportFolders;
    c.LibraryFolder = options.LibraryFolder;
    c.MediaFolder = options.MediaFolder;
    c.Deferred = CDeferredTargets{&options.PendingInstalls, &options.PendingRegistrations, &options.RestartRequired,
                                  &options.ShellExtensionRegistrationAllowed};
    c.Tools = &tools;
    VLFillProductInfo(tools, c.Product);
}

CInstallSequence::CInstallSequence(CInstallContext& context, IEngineProgress& progress, CInstallOperations& operations)
    : m_context(context),
      m_progress(progress),
      m_operations(operations)
{
}

bool CInstallSequence::IsDowngradeSkip(bool allowDowngrade, bool existingInstall, uint64_t installedVersion,
                                       uint64_t packagedVersion)
{
    if (allowDowngrade || !existingInstall)
        return false;
    return installedVersion >= packagedVersion;
}

bool CInstallSequence::ShouldSkipCopying(bool allowDowngrade, const VLString& installedProgramFolder) const
{
    if (allowDowngrade || !m_context.ExistingInstall)
        return false;
    const VLString& mainProgram = m_context.Product.MainProgramFile;
    uint64_t installed =
        installedProgramFolder.IsEmpty()
            ? 0
            : CVersionInfo::FileVersion64(VLPath::AddTrailingBackslash(installedProgramFolder) + mainProgram);
    uint64_t packaged = CVersionInfo::FileVersion64(m_context.InstallerFolder + L"Quenbox\\" + mainProgram);
    bool skip = IsDowngradeSkip(allowDowngrade, m_context.ExistingInstall, installed, packaged);
    VLLog::Write(L"CInstallSequence",
                 VLString::Format(L"installed %d.%d.%d.%d, package %d.%d.%d.%d: %s", (installed >> 48) & 0xFFFF,
                                  (installed >> 32) & 0xFFFF, (installed >> 16) & 0xFFFF, installed & 0xFFFF,
                                  (packaged >> 48) & 0xFFFF, (packaged >> 32) & 0xFFFF, (packaged >> 16) & 0xFFFF,
                                  packaged & 0xFFFF, skip ? L"nothing copied" : L"copying"));
    return skip;
}

VLString CInstallSequence::Translate(const wchar_t* text) const
{
    return m_context.Host ? m_context.Host->Translate(text) : VLString(text);
}

template <class Work>
void CInstallSequence::StatusStep(const wchar_t* status, Work&& work)
{
    m_progress.SetProgressRange(0, 1);
    m_progress.SetProgressPos(0);
    m_progress.PumpMessages();
    m_progress.SetStatusText(Translate(status));
    m_progress.PumpMessages();
    work();
    m_progress.SetProgressPos(1);
    m_progress.PumpMessages();
}

bool CInstallSequence::InstallDependencies(CDependencyRunner& runner)
{
    return m_operations.InstallDependencies(m_context, m_progress, runner);
}

CInstallSequence::EOutcome CInstallSequence::CopyAndInstall()
{
    CInstallContext& c = m_context;
    CFilePlacer placer(c);

    // 1. Header; nothing from here on may be cancelled.
    m_progress.SetHeader(L"Copying Files", L"Please wait while Install Wizard copies and registers files.");
    m_progress.SetCancelAllowed(false);

    // 2. Obsolete files of earlier versions.
    StatusStep(L"Cleaning installation directory...", [&] { m_operations.CleanInstallationFolder(c, m_progress); });

    // 3. The product's programs find this installation through the record.
    VLProcessRecord& record = VLProcessRecord::Get();
    record.SetInstallPath(c.DestinationFolder, false, false);
    if (c.Portable) {
        record.SetPortable(true);
        record.SetAppDataFolder(c.DestinationFolder + L"Application Data\\");
    }

    // 4., 5. Library and settings folders; the previous major version.
    StatusStep(L"Loading default library and settings...",
               [&] { m_operations.LoadDefaultLibraryAndSettings(c, m_progress); });
    StatusStep(L"Upgrading from previous version...", [&] { m_operations.MigratePreviousVersion(c, m_progress); });

    // 6. Core modules first; giving up there ends the installation. The
    // installations record waits until every file is in place (15), so a
    // failed copy never leaves a record of an installation that is not there.
    if (!placer.CopyCoreModules())
        return c.Journal.HasFailed() ? EOutcome::Failed : EOutcome::Cancelled;
    m_progress.PumpMessages();

    // 7. Components loaded so far let go of their files.
    ::CoFreeUnusedLibraries();

    // 8. System files and fonts (none for a portable install).
    m_progress.SetProgressPos(0);
    m_progress.PumpMessages();
    m_progress.SetStatusText(Translate(L"Installing system files..."));
    m_progress.PumpMessages();
    if (!placer.InstallSystemFiles(&m_progress, VLSystemPassFolders(), VLFolders::GetFontsFolder(),
                                   &m_registrationList))
        return EOutcome::Failed;
    m_progress.PumpMessages();

    // 9. The media server holds its files while it runs.
    StopMediaServer();

    // 10. Program files, with progress by bytes.
    m_progress.SetProgressPos(0);
    m_progress.PumpMessages();
    m_progress.SetStatusText(
        VLString::Format(Translate(L"Installing %s program files...").GetString(), c.Product.NameForm0));
    m_progress.PumpMessages();
    if (!placer.CopyFolder(kModeAlwaysOverwrite, &m_progress, c.DestinationFolder, c.InstallerFolder + L"Quenbox\\",
                           &m_registrationList))
        return EOutcome::Failed;

    // 11. The licence beside the program; a failure does not matter.
    VLString licenseTarget = c.DestinationFolder + L"License.txt";
    const bool licenseExisted = VLFileSystem::FileExists(licenseTarget);
    VLFileSystem::SetAttributes(licenseTarget, FILE_ATTRIBUTE_NORMAL);
    if (VLFileSystem::CopyFileTo(c.InstallerFolder + L"License.txt", licenseTarget, true) && !licenseExisted)
        c.Journal.NoteCreatedFile(licenseTarget);

    // 12. Registration of the files the placement collected.
    m_progress.SetProgressRange(0, 1);
    m_progress.SetProgressPos(0);
    m_progress.PumpMessages();
    m_progress.SetStatusText(Translate(L"Registering program files..."));
    m_progress.PumpMessages();
    RegisterListedFiles();

    // 13. The product's programs now run from the destination.
    record.SetProgramFolder(c.DestinationFolder);

    // 14. Shell registration: the registry script, then the shell is told.
    // Without its file association catalogue the product cannot be
    // registered, and the install fails before it is recorded.
    bool registered = true;
    StatusStep(L"Creating registry settings...", [&] { registered = RunShellRegistration(); });
    if (!registered)
        return EOutcome::Failed;

    // 15. The records. The icon is looked up now that the installed copy is
    // in place.
    c.Product.ApplicationIcon =
        CArtFileLookup::ForProduct(c.DestinationFolder, c.InstallerFolder).Find(L"application.ico");
    CProductRecords records(c);
    records.WriteInstallationsRecord();
    records.WriteUninstallEntry();
    // What the cleaning set aside is no longer needed to undo the run.
    c.Journal.DiscardSetAside();
    m_progress.PumpMessages();
    return EOutcome::Completed;
}

void CInstallSequence::InstallPluginsAndServices()
{
    m_progress.SetHeader(L"Installing Plugins", L"Please wait while Install Wizard installs and registers plug-ins.");
    m_progress.SetCancelAllowed(false);
    m_operations.InstallPluginsAndServices(m_context, m_progress);
}

void CInstallSequence::StopMediaServer()
{
    const VLString& mainProgram = m_context.Product.MainProgramFile;
    if (mainProgram.FindNoCase(L"Hovan", 0, false) < 0)
        return;
    VLString server = m_context.DestinationFolder + mainProgram;
    if (VLFileSystem::FileExists(server) && m_context.Runner)
        m_context.Runner->RunAndWait(server, L"/Stop", 5000);
    VLFileSystem::DeleteDirectoryTree(m_context.DestinationFolder + L"Server\\");
}

void CInstallSequence::RegisterListedFiles()
{
    const int count = m_registrationList.GetCount();
    m_progress.SetProgressRange(0, count);
    m_progress.SetProgressPos(0);
    const bool mediaServer = m_context.Product.MainProgramFile.FindNoCase(L"Hovan", 0, false) >= 0;
    for (int i = 0; i < count; ++i) {
        m_progress.PumpMessages();
        const VLString& path = m_registrationList[i];
        if (mediaServer && path.FindNoCase(L"\\Server\\", 0, false) >= 0)
            continue;
        if (m_context.Runner)
            m_context.Runner->RegisterInProcess(path);
        VLString name = VLPath::GetFileName(path);
        if (name.GetLength() >= 3 && name.Left(3).CompareNoCase(L"in_") == 0)
            m_operations.InstallWinampPlugin(m_context, m_progress, path);
        m_progress.SetProgressPos(i);
    }
    m_progress.PumpMessages();
}

bool CInstallSequence::RunShellRegistration()
{
    if (!m_context.Tools)
        return true;
    // The catalogue of the installed copy, which the product reads from now on.
    CFileAssociationCatalog::SetSource(
        {m_context.Tools, CArtFileLookup::ForProduct(m_context.DestinationFolder, m_context.InstallerFolder)});
    const CFileAssociationCatalog& catalog = CFileAssociationCatalog::Get();
    if (!catalog.IsLoaded()) {
        m_context.Journal.Fail(m_context.DestinationFolder + L"Data\\Default Resources\\" +
                                   CFileAssociationCatalog::kFileName,
                               ERROR_FILE_NOT_FOUND, catalog.GetLoadFailure());
        return false;
    }
    CShellRegistration registration(
        CShellIdentity::FromProduct(*m_context.Tools, m_context.DestinationFolder, m_context.InstallerFolder));
    registration.SetApply(true);
    registration.SetNotify(true);
    // Leaving the scope writes the script and notifies the shell.
    return true;
}
