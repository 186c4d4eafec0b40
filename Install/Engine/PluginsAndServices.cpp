/*
 * Runs the plug-in and service part of the copy page from one CInstallContext and one progress
 * sink. Run gathers the ".qbp" packages, decides the driver action and sizes the progress range.
 * It then either registers the media server's service alone, or does the shell integration, each
 * package in order, and the driver install or removal. Progress positions follow that order: shell
 * integration is 1, package i is i + 2 and the driver is count + 2; with 3 packages and the
 * driver, the range is 0 to 5 and ends at 5. Host, Tools and Runner in the context may be null,
 * and every helper checks the one it uses.
 */
#include "PluginsAndServices.h"

#include "CInstallPackage.h"
#include "CPackagePlugins.h"
#include "CSettingsHelper.h"
#include "ComponentRunner.h"
#include "FilePlacer.h"
#include "SettingsTable.h"
#include "VLFileLister.h"
#include "VLLog.h"
#include "VLRunProgram.h"
#include "VLServerRegistration.h"
#include "VLSharedMemory.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr wchar_t kTag[] = L"InstallPluginsAndServices";
constexpr wchar_t kDriverValue[] = L"WDM Driver Installed Version";
constexpr wchar_t kPropertiesSection[] = L"Properties";
constexpr wchar_t kPluginsSection[] = L"Plugins\\System";
constexpr wchar_t kPackageErrorBlock[] = L"InstallPackageError";

// A product program started here: shown, waited for without a limit and
// without pumping (the page stays still meanwhile), no error box. True when
// it ran and ended; its exit code goes to the log and to exitCode when given.
bool RunAndWaitShown(const VLString& program, const VLString& argument, DWORD* exitCodeOut = nullptr)
{
    DWORD exitCode = 0;
    VLRunProgramOptions options;
    options.File = program;
    options.Parameters.Add(argument);
    options.ShowWindow = true;
    options.Wait = true;
    options.PriorityClass = NORMAL_PRIORITY_CLASS;
    options.ExitCode = &exitCode;
    // A missing program is logged; no box may stop the install for it.
    options.QuietShellErrors = true;
    bool ran = RunProgram(options);
    if (exitCodeOut)
        *exitCodeOut = ran ? exitCode : static_cast<DWORD>(-1);
    if (ran)
        VLLog::WriteFormat(kTag, L"'%s' %s ended with exit code %d", program, argument, static_cast<int>(exitCode));
    else
        VLLog::WriteFormat(kTag, L"'%s' %s did not run (error %d)", program, argument,
                           static_cast<int>(::GetLastError()));
    return ran;
}

}  // namespace

CPluginsAndServicesInstaller::CPluginsAndServicesInstaller(CInstallContext& context, IEngineProgress& progress)
    : m_context(context),
      m_progress(progress)
{
}

bool CPluginsAndServicesInstaller::IsMediaServerProduct(const VLString& mainProgramFile)
{
    // An empty name never matches.
    return !mainProgramFile.IsEmpty() && mainProgramFile.FindNoCase(L"Hovan") >= 0;
}

VLStringArray CPluginsAndServicesInstaller::CollectPackageFiles(const VLStringArray& supportFolders)
{
    VLFileLister lister;
    // Recursion makes sub-folders count; the extension list limits the listing to ".qbp" files,
    // appended across all folders into one array.
    lister.SetRecurse(true);
    VLStringArray extensions;
    extensions.Add(L"qbp");
    lister.SetExtensions(extensions);
    VLStringArray files;
    for (int i = 0; i < supportFolders.GetCount(); ++i)
        lister.List(supportFolders[i], files);
    return files;
}

CPluginsAndServicesInstaller::EDriverAction CPluginsAndServicesInstaller::DecideDriver(bool noDriver, bool portable,
                                                                                       bool offered, int osVersionCode)
{
    // Example: not switched off, not portable, offered and code 1008 gives Install; the same with
    // code 1007 gives Remove; portable gives LeaveAlone whatever the rest.
    if (!noDriver && !portable && offered && osVersionCode >= kFirstDriverVersionCode)
        return EDriverAction::Install;
    return portable ? EDriverAction::LeaveAlone : EDriverAction::Remove;
}

int CPluginsAndServicesInstaller::ProgressMaximum(int packageCount, bool mediaServer, bool installDriver)
{
    if (mediaServer)
        return packageCount;
    // Example: 3 packages with the driver give 3 + 1 + 1 = 5; without the driver the maximum is 4,
    // which the last package's Step(count + 1) reaches.
    return packageCount + 1 + (installDriver ? 1 : 0);
}

bool CPluginsAndServicesInstaller::RunPackageInstaller(const VLString& argument, DWORD* exitCode) const
{
    // The product's program folder is the destination by now.
    return RunAndWaitShown(m_context.DestinationFolder + L"PackageInstaller.exe", argument, exitCode);
}

void CPluginsAndServicesInstaller::Run()
{
    VLLogScope scope(kTag);
    // A first range for the initializing status; it is replaced once the packages are counted.
    m_progress.SetProgressRange(0, 5);
    m_progress.SetProgressPos(0);
    m_progress.PumpMessages();
    ShowStatus(Translate(L"Initializing..."));

    const VLStringArray packages = CollectPackageFiles(m_context.SupportFolders);
    const int count = packages.GetCount();
    // Without the tools module the driver counts as not offered, so it is removed unless the
    // install is portable.
    const bool offered = m_context.Tools != nullptr && m_context.Tools->HasFeature(kDriverFeature);
    const EDriverAction driver = DecideDriver(m_context.NoDriver, m_context.Portable, offered, m_context.OsVersionCode);
    const bool mediaServer = IsMediaServerProduct(m_context.Product.MainProgramFile);
    if (mediaServer)
        scope.Write(L"Media server product: its service only");
    else
        scope.WriteFormat(L"%d package(s); the driver is %s", count,
                          driver == EDriverAction::Install  ? L"installed"
                          : driver == EDriverAction::Remove ? L"removed"
                                                            : L"left alone");

    m_progress.SetProgressRange(0, ProgressMaximum(count, mediaServer, driver == EDriverAction::Install));
    m_progress.SetProgressPos(0);
    m_progress.PumpMessages();

    if (mediaServer) {
        // The media server brings its own service; packages, shell
        // integration and driver are the player's.
        InstallMediaServerService();
        return;
    }

    InstallShellIntegration();
    for (int i = 0; i < count; ++i) {
        InstallPackage(packages[i]);
        ShowStatus(VLString());
        Step(i + 2);
    }
    if (driver == EDriverAction::Install) {
        InstallDriver();
        ShowStatus(VLString());
        Step(count + 2);
    } else if (driver == EDriverAction::Remove) {
        // Removal has no progress position, because ProgressMaximum counts only an install.
        RemoveDriver();
    }
}

void CPluginsAndServicesInstaller::Step(int position)
{
    m_progress.SetProgressPos(position);
    m_progress.PumpMessages();
}

void CPluginsAndServicesInstaller::ShowStatus(const VLString& text)
{
    m_progress.SetStatusText(text);
    m_progress.PumpMessages();
}

VLString CPluginsAndServicesInstaller::Translate(const wchar_t* text) const
{
    // Without a host, the text is shown untranslated.
    return m_context.Host ? m_context.Host->Translate(text) : VLString(text);
}

std::unique_ptr<ISettingsSection> CPluginsAndServicesInstaller::OpenSection(const wchar_t* path, int scope) const
{
    // Null without a host; callers test the result before use.
    return m_context.Host ? m_context.Host->OpenSection(path, scope) : nullptr;
}

void CPluginsAndServicesInstaller::InstallMediaServerService()
{
    ShowStatus(Translate(L"Installing Hovan Server as system service"));
    RunAndWaitShown(m_context.DestinationFolder + L"HovanControl.exe", L"/Install");
    ShowStatus(VLString());
    Step(1);
}

void CPluginsAndServicesInstaller::InstallShellIntegration()
{
    ShowStatus(
        VLString::Format(Translate(L"Installing %s Shell Integration").GetString(), m_context.Product.NameForm0));
    // An in-use shell extension that waits for the restart is registered by
    // the completion program instead.
    const bool allowed =
        m_context.Deferred.ShellExtRegistrationAllowed == nullptr || *m_context.Deferred.ShellExtRegistrationAllowed;
    if (allowed && m_context.Tools != nullptr) {
        CWin32ComponentRunner ownRunner;
        // ownRunner is declared before settings, so it is destroyed after it even when it is the
        // runner that settings uses.
        IComponentRunner& runner = m_context.Runner ? *m_context.Runner : ownRunner;
        CSettingsHelper settings(*m_context.Tools, runner, m_context.DestinationFolder);
        if (settings.GetNumber(kSettingShellIntegration) != 0)
            RegisterByPackageInstaller(L"Shell Extensions", true);
        else
            VLLog::Write(kTag, L"Shell integration is switched off");
    } else if (!allowed) {
        VLLog::Write(kTag, L"The shell extension waits for the restart; not registered now");
    }
    Step(1);
}

void CPluginsAndServicesInstaller::InstallPackage(const VLString& file)
{
    // Without the tools module there is no settings store to record in.
    if (m_context.Tools == nullptr)
        return;
    // services holds the address of plugins, which is declared first and so outlives both services
    // and package.
    CPackagePlugins plugins(*m_context.Tools);
    CInstallPackageServices services;
    services.Tools = m_context.Tools;
    services.ProgramFolder = m_context.DestinationFolder;
    services.Plugins = &plugins;
    CInstallPackage package(services);
    // A package that does not load is neither installed, staged nor recorded.
    if (!package.Load(file)) {
        VLLog::WriteFormat(kTag, L"'%s' skipped: %s", file, package.GetError());
        return;
    }
    ShowStatus(VLString::Format(Translate(L"Installing plug-in '%s'").GetString(), package.GetName()));

    // The package raises the block's flag when it fails; it starts clear for
    // each package, and stays open so the flag lives while the package runs.
    VLSharedMemory errorBlock;
    // If the block cannot be opened, the package still installs, only without the cleared flag.
    if (errorBlock.Open(kPackageErrorBlock, sizeof(uint32_t))) {
        const uint32_t clear = 0;
        std::memcpy(errorBlock.GetData(), &clear, sizeof clear);
    }
    if (package.Install()) {
        package.CleanUp();
    } else {
        VLLog::WriteFormat(kTag, L"'%s' failed (%s); kept for the completion program", file, package.GetError());
        CFilePlacer(m_context).StageForCompletion(file, VLString(), true);
    }
    // Recorded either way: a kept package is finished at the next logon.
    if (std::unique_ptr<ISettingsSection> section = OpenSection(kPluginsSection, 1))
        section->SetText(package.GetName(), L"installed", 0);
    // Closed only after the package has run and been recorded.
    errorBlock.Close();
}

void CPluginsAndServicesInstaller::InstallDriver()
{
    // Opened before the check and kept open for the record written after the run.
    std::unique_ptr<ISettingsSection> properties = OpenSection(kPropertiesSection, 0);
    if (properties && properties->GetInt(kDriverValue, 0) == 1) {
        VLLog::Write(kTag, L"The WDM driver is installed already");
        return;
    }
    ShowStatus(Translate(L"Installing WDM driver"));
    DWORD exitCode = 0;
    // The switch and the ".inf" path go as one parameter, with the path taken from the destination
    // folder.
    const bool ran = RunPackageInstaller(
        VLString(L"/InstallWDMDriver ") + m_context.DestinationFolder + L"Drivers\\VelmoraWDMDriver.inf", &exitCode);
    // Only a driver the package installer reports as installed is recorded:
    // a failed one is tried again by the next install.
    if (ran && exitCode == 0 && properties)
        properties->SetInt(kDriverValue, 1);
}

void CPluginsAndServicesInstaller::RemoveDriver()
{
    // The recorded value is removed whatever the program's result, so a later install that
    // installs the driver runs it again.
    RunPackageInstaller(L"/RemoveWDMDriver");
    if (std::unique_ptr<ISettingsSection> properties = OpenSection(kPropertiesSection, 0))
        properties->RemoveValue(kDriverValue);
}
