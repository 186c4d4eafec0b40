/*
 * Chooses, shows and checks the install folder. Initialise lays out a label and a folder control,
 * then passes ComputeDefaultFolder's result to SetDestination, which normalises the path into the
 * options and shows it. Leaving forwards copies the control's path back the same way and runs
 * Validate. Validate tests the folder with CheckDestination against MachineEnvironment and turns
 * the first problem into a message box. CheckDestination reaches the machine only through the
 * CheckEnvironment fields, so its checks can be run against chosen folders.
 */
#include "CSelectPathPpg.h"

#include "CInstallWizard.h"
#include "CLayoutHelper.h"
#include "CWizardServices.h"
#include "VLFileSystem.h"
#include "VLFolders.h"
#include "VLLayoutUnits.h"
#include "VLMnemonic.h"
#include "VLPath.h"

namespace {


// Case-insensitive prefix test; a prefix longer than the text never matches, so Left is never
// asked for more characters than the text has.
bool StartsWithNoCase(const VLString& text, const VLString& prefix)
{
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

}  // namespace

CSelectPathPpg::CSelectPathPpg(CInstallWizard& wizard)
    : CWizardPropertyPage(wizard, L"Destination Folder",
                          L"Click Next to install to this folder, or click Change to install to a different folder.")
{
}

bool CSelectPathPpg::ShouldSkip()
{
    // An existing non-portable install keeps its folder, so nothing is asked; a portable run still
    // asks even when a copy is installed.
    if (Options().ExistingInstall && !Options().Portable)
        return true;
    return Options().Silent || Options().Express;
}

VLString CSelectPathPpg::ComputeDefaultFolder(CWizardServices& services, const InstallOptionsData& options)
{
    if (options.Portable)
        return VLString();  // a portable copy goes where the user chooses
    // Rules in order: the installed program's folder for an existing install, then the user's
    // stored Install Directory, then the product configuration, then a folder under Program Files
    // named by the product.
    VLString folder;
    if (options.ExistingInstall)
        folder = services.GetInstalledProgramFolder();
    if (folder.IsEmpty()) {
        VLSettingsSection section = services.OpenSection(L"Installer", kVLScopeUser);
        folder = section.GetText(L"Install Directory", L"");
    }
    if (folder.IsEmpty())
        folder = services.GetConfigText(L"/*/Product/InstallToPath", L"");
    if (folder.IsEmpty())
        folder =
            VLString::Format(L"%sVelmora Group\\%s", VLFolders::GetProgramFilesFolder(), services.GetProductName(3));
    // Every non-portable result ends in a backslash, e.g. D:\Apps becomes D:\Apps\.
    return VLPath::AddTrailingBackslash(folder);
}

void CSelectPathPpg::SetDestination(const VLString& path)
{
    // The checks must see the folder the files would really go to: ".."
    // could otherwise lead past the Windows-folder check into the Windows
    // folder.
    Options().DestinationFolder = path.IsEmpty() ? VLString() : VLPath::AddTrailingBackslash(VLPath::ResolveDots(path));
    // Before LayoutPage has made the control, only the option is set.
    if (m_folder.HasWindow())
        m_folder.SetPath(Options().DestinationFolder);
}

void CSelectPathPpg::Initialise()
{
    LayoutPage();
    SetDestination(ComputeDefaultFolder(Services(), Options()));
}

void CSelectPathPpg::LayoutPage()
{
    using VLLayoutUnits::Scale;
    CLayoutHelper layout(GetContentRect(), Scale(4));
    VLControl::CreateArgs args;
    args.parent = m_hwnd;
    args.id = 100;
    args.text = Services().Translate(L"Install to:");
    args.rect = layout.TakeTop(
        CLayoutHelper::MeasureTextHeight(args.text, layout.GetRemainingWidth(), VLLayoutUnits::GetBoldFont()));
    (void)m_label.Create(args, true);
    (void)m_folder.Create(m_hwnd, layout.TakeTop(Scale(VLFolderNameCtrl::GetHeightUnits())), 101,
                          VLMnemonic::Mark(Services().Translate(L"Change"), L'C'), Services().Translate(L"Install to:"));
}

bool CSelectPathPpg::MayLeaveForwards()
{
    // A skipped page leaves DestinationFolder as it was and only validates it; only a shown page
    // takes the control's text.
    if (!ShouldSkip())
        SetDestination(m_folder.GetPath());
    return Validate();
}

VLString CSelectPathPpg::GetDrivePart(const VLString& path)
{
    // Only a drive letter counts: a network path has no drive part, so it is
    // never the root of a drive and its free space is not asked for.
    if (path.GetLength() >= 2 && path[1] == L':')
        return path.Left(2);
    return VLString();
}

CSelectPathPpg::Problem CSelectPathPpg::CheckDestination(const VLString& path, const CheckEnvironment& environment)
{
    if (path.IsEmpty())
        return Problem::Empty;

    VLString drive = GetDrivePart(path);
    VLString folderPart = path.Mid(drive.GetLength());
    folderPart.Trim(L"\\");
    if (folderPart.IsEmpty())
        return Problem::DriveRoot;

    const VLString& windows = environment.windowsFolder;
    if (!windows.IsEmpty() && StartsWithNoCase(path, windows))
        return Problem::WindowsFolder;

    for (int i = 0; i < environment.previousLocations.GetCount(); ++i) {
        if (StartsWithNoCase(environment.previousLocations[i], path))
            return Problem::PreviousLocation;  // another family installation lies in or below it
    }

    // A missing callback counts as failure. The folder is made here, before the space check, so a
    // drive later refused for space may already hold the new folder.
    if (!environment.ensureDirectory || !environment.ensureDirectory(path))
        return Problem::CannotCreate;

    ULONGLONG available = 0;
    // Unknown free space, or a path with no drive letter, passes. Integer division rounds down:
    // one byte under 30 MB is 29 whole MB and is refused.
    if (!drive.IsEmpty() && environment.freeSpace && environment.freeSpace(drive + L"\\", available) &&
        available / 1048576 < kMinimumFreeMegabytes)
        return Problem::LowDiskSpace;
    return Problem::None;
}

CSelectPathPpg::CheckEnvironment CSelectPathPpg::MachineEnvironment(const VLStringArray& previousLocations)
{
    CheckEnvironment environment;
    wchar_t windows[MAX_PATH] = {};
    UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
    // A length of zero means failure and MAX_PATH or more means the buffer was too small; either
    // leaves windowsFolder empty, which turns that check off.
    if (length > 0 && length < MAX_PATH)
        environment.windowsFolder = VLPath::AddTrailingBackslash(windows);
    environment.previousLocations = previousLocations;
    environment.ensureDirectory = [](const VLString& folder) { return VLFileSystem::EnsureDirectory(folder, false); };
    environment.freeSpace = [](const VLString& root, ULONGLONG& available) {
        return VLFileSystem::GetFreeSpace(root, &available);
    };
    return environment;
}

bool CSelectPathPpg::Validate()
{
    const InstallOptionsData& options = Options();
    // Only the first failing check is reported.
    Problem problem = CheckDestination(options.DestinationFolder, MachineEnvironment(options.PreviousLocations));
    if (problem == Problem::None)
        return true;

    CWizardServices& s = Services();
    HWND owner = m_installWizard.GetHwnd();
    const VLString newFolder = s.Translate(L"Please enter a new destination folder.");
    const wchar_t* invalidText = nullptr;
    // CannotCreate and LowDiskSpace show their own title and text and return at once; the four
    // invalid-folder cases break out to the shared message below.
    switch (problem) {
    case Problem::Empty:
        invalidText = L"%s can not be installed to an empty folder.\r\n\r\n";
        break;
    case Problem::DriveRoot:
        invalidText = L"%s can not be installed to the root of a drive.\r\n\r\n";
        break;
    case Problem::WindowsFolder:
        invalidText = L"%s can not be installed in the Windows folder.\r\n\r\n";
        break;
    case Problem::PreviousLocation:
        invalidText = L"%s can not be installed where a pre-existing program is installed.\r\n\r\n";
        break;
    case Problem::CannotCreate:
        s.ShowMessage(
            owner, s.Translate(L"Error"),
            VLString::Format(s.Translate(L"Failed to create %s directory.").GetString(), s.GetProductName(2)));
        return false;
    case Problem::LowDiskSpace: {
        VLString name = s.GetProductName(1);
        VLString text = VLString::Format(
            s.Translate(L"There is not enough free space on this drive to install %s.\r\n\r\n").GetString(), name);
        text += VLString::Format(
            s.Translate(L"%s installation requires at least 20 MB of free disk space.\r\n\r\n").GetString(), name);
        text += s.Translate(L"Please select a different drive or free more space on the selected drive.");
        s.ShowMessage(owner, s.Translate(L"Insufficient Disk Space"), text);
        return false;
    }
    case Problem::None:
        return true;
    }
    // Each of those texts has one %s, filled with product name 0, and the request for a new folder
    // follows it.
    VLString text = VLString::Format(s.Translate(invalidText).GetString(), s.GetProductName(0)) + newFolder;
    s.ShowMessage(owner, s.Translate(L"Invalid Destination Folder"), text);
    return false;
}
