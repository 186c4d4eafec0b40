/*
 * Chooses and then makes the Start Menu, desktop and Quick Launch shortcuts. Initialise takes its
 * defaults from DefaultChoices, fed with the stored Start Menu Version and the product's version,
 * before it lays out the check boxes. Leaving forwards reads the boxes back when the page is
 * shown, stores Create Start Menu and calls Validate. Validate builds a CShortcutJob from the
 * install context and the services and makes each chosen shortcut. Portable runs make none.
 */
#include "CShortcutsPpg.h"

#include "CInstallWizard.h"
#include "CLayoutHelper.h"
#include "CWizardServices.h"
#include "VLFolders.h"
#include "VLLayoutUnits.h"
#include "VLMnemonic.h"
#include "VLPath.h"
#include "VLProcessRecord.h"
#include "VLSystemInfo.h"

namespace {

// Consecutive ids from 400, so the three boxes are 401, 402 and 403.
enum : UINT { kIdText = 400, kIdStartMenuBox, kIdDesktopBox, kIdQuickLaunchBox };

// Quick Launch went away with Windows Vista (version code 1008).
constexpr int kFirstWithoutQuickLaunch = 1008;

}  // namespace

CShortcutsPpg::CShortcutsPpg(CInstallWizard& wizard)
    : CWizardPropertyPage(wizard, L"Create Shortcuts", L"Please select which shortcuts you would like to create.")
{
}

bool CShortcutsPpg::ShouldSkip()
{
    const InstallOptionsData& o = Options();
    return o.Silent || o.Express || o.Portable;
}

CShortcutsPpg::Defaults CShortcutsPpg::DefaultChoices(bool existingInstall, bool portable, bool express,
                                                      int storedStartMenuVersion, int currentVersion)
{
    Defaults d{};
    // Start Menu default, traced: an existing non-portable custom install starts unchecked.
    // Otherwise the box is checked only when the stored version differs, e.g. stored -1 against a
    // current 500 gives checked and stored 500 gives unchecked.
    if (existingInstall && !portable && !express)
        d.startMenu = false;
    else
        d.startMenu = storedStartMenuVersion != currentVersion;
    // Desktop and Quick Launch start unchecked only on top of an existing non-portable install,
    // whatever the express flag says.
    d.desktop = d.quickLaunch = !(existingInstall && !portable);
    return d;
}

void CShortcutsPpg::Initialise()
{
    CWizardServices& s = Services();
    const InstallOptionsData& o = Options();
    VLSettingsSection installer = s.OpenSection(L"Installer", kVLScopeUser);
    Defaults d = DefaultChoices(o.ExistingInstall, o.Portable, o.Express,
                                installer.GetInt(L"Start Menu Version", -1), s.GetVersion().ToInt());
    m_startMenu = d.startMenu;
    m_desktop = d.desktop;
    m_quickLaunch = d.quickLaunch;
    LayoutPage();
    m_startMenuBox.SetChecked(m_startMenu);
    m_desktopBox.SetChecked(m_desktop);
    m_quickLaunchBox.SetChecked(m_quickLaunch);
}

void CShortcutsPpg::LayoutPage()
{
    CWizardServices& s = Services();
    using VLLayoutUnits::Scale;
    CLayoutHelper layout(GetContentRect(), Scale(6));
    VLControl::CreateArgs args;
    args.parent = m_hwnd;
    args.id = kIdText;
    args.text = s.Translate(L"Install Wizard is now ready to install shortcuts. Please select from the following options");
    args.rect = layout.TakeTop(
        CLayoutHelper::MeasureTextHeight(args.text, layout.GetRemainingWidth(), VLLayoutUnits::GetFont()));
    (void)m_text.Create(args);
    layout.Skip(Scale(4));

    args.id = kIdStartMenuBox;
    args.text = VLMnemonic::Mark(s.Translate(L"Create Start Menu shortcuts"), L'S');
    args.rect = layout.TakeTop(Scale(17));
    (void)m_startMenuBox.Create(args);

    args.id = kIdDesktopBox;
    args.text = VLMnemonic::Mark(s.Translate(L"Create a desktop shortcut"), L'D');
    args.rect = layout.TakeTop(Scale(17));
    (void)m_desktopBox.Create(args);

    // At or past that version code the Quick Launch box is not created at all.
    if (VLGetOSVersionCode() < kFirstWithoutQuickLaunch) {
        args.id = kIdQuickLaunchBox;
        args.text = VLMnemonic::Mark(s.Translate(L"Create a Quick Launch shortcut"), L'Q');
        args.rect = layout.TakeTop(Scale(17));
        (void)m_quickLaunchBox.Create(args);
    }
}

bool CShortcutsPpg::MayLeaveForwards()
{
    // A skipped page keeps the choices already in the members; only a shown page reads the boxes
    // and stores Create Start Menu.
    if (!ShouldSkip()) {
        m_startMenu = m_startMenuBox.IsChecked();
        m_desktop = m_desktopBox.IsChecked();
        // Without the box, the Quick Launch choice is false even when its default was true.
        m_quickLaunch = HasQuickLaunchBox() && m_quickLaunchBox.IsChecked();
        VLSettingsSection installer = Services().OpenSection(L"Installer", kVLScopeUser);
        installer.SetInt(L"Create Start Menu", m_startMenu ? 1 : 0);
    }
    return Validate();
}

CShortcutJob CShortcutsPpg::MakeJob() const
{
    CWizardServices& s = Services();
    CShortcutJob job;
    // GetInstallContext builds the context here if nothing has asked for it yet.
    job.DestinationFolder = m_installWizard.GetInstallContext().DestinationFolder;
    job.ProgramsFolder = VLFolders::GetCommonProgramsFolder();
    job.DesktopFolder = VLFolders::GetCommonDesktopFolder();
    job.AppDataFolder = VLProcessRecord::Get().GetAppDataFolder();
    // The process record's folder wins; the platform's AppData folder is only the fallback.
    if (job.AppDataFolder.IsEmpty())
        job.AppDataFolder = VLFolders::GetAppDataFolder();
    // Empty folders stay empty instead of becoming a lone backslash.
    for (VLString* folder : {&job.ProgramsFolder, &job.DesktopFolder, &job.AppDataFolder}) {
        if (!folder->IsEmpty())
            *folder = VLPath::AddTrailingBackslash(*folder);
    }
    job.ProductName = s.GetProductName(1);
    job.MainProgram = s.GetMainProgram();
    job.StartMenuFolder = s.GetStartMenuFolder();
    // The product gives its launcher relative to the install folder.
    job.LauncherPath = s.GetLauncherPath();
    if (!job.LauncherPath.IsEmpty() && !VLPath::IsValidAbsolutePath(job.LauncherPath))
        job.LauncherPath = job.DestinationFolder + job.LauncherPath;
    job.MediaServer = s.HasFeature(104);
    job.CdLabeler = s.HasFeature(24);
    job.MediaEditor = s.HasFeature(22);
    job.Translate = [&s](const VLString& text) { return s.Translate(text); };
    job.FindArt = [&s](const VLString& name) { return s.FindArtFile(name); };
    return job;
}

bool CShortcutsPpg::Validate()
{
    if (Options().Portable)
        return true;  // a portable copy leaves the machine's menus alone
    CShortcutJob job = MakeJob();
    // The version is stored before the shortcuts are made, so on the next run with an unchanged
    // version DefaultChoices leaves this box unchecked.
    if (m_startMenu) {
        VLSettingsSection installer = Services().OpenSection(L"Installer", kVLScopeUser);
        installer.SetInt(L"Start Menu Version", Services().GetVersion().ToInt());
        VLMakeStartMenuShortcuts(job);
    }
    if (m_quickLaunch)
        VLMakeQuickLaunchShortcut(job);
    if (m_desktop)
        VLMakeDesktopShortcut(job);
    // Failures in making shortcuts are not reported; the page can always be left.
    return true;
}
