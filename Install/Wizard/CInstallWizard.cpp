#include "CInstallWizard.h"

#include "CWizardServices.h"
#include "InstallSequence.h"
#include "VLLayoutUnits.h"
#include "VLLog.h"

CInstallWizard::CInstallWizard(CWizardServices& services, InstallOptionsData& options)
    : m_services(services),
      m_options(options),
      m_license(*this),
      m_setupType(*this),
      m_setupTypeCustom(*this),
      m_selectPath(*this),
      m_copyAndInstall(*this),
      m_fileAssociation(*this),
      m_shortcuts(*this),
      m_finish(*this),
      m_engineHost(services, [this] { return GetHwnd(); })
{
    AppendPage(&m_license);
    AppendPage(&m_setupType);
    AppendPage(&m_setupTypeCustom);
    AppendPage(&m_selectPath);
    AppendPage(&m_copyAndInstall);
    if (m_services.HasFeature(176))
        AppendPage(&m_fileAssociation);
    AppendPage(&m_shortcuts);
    AppendPage(&m_finish);
}

CInstallWizard::~CInstallWizard()
{
    // The pages are members: their windows go with the frame, before the
    // page objects themselves.
    Destroy();
}

bool CInstallWizard::Create()
{
    if (!CreateWizard(nullptr))
        return false;
    m_windowTitle = m_services.GetProductName(1) + L" - " + m_services.Translate(L"Install Wizard");
    SetText(m_windowTitle);
    LoadIcons(GetDpi());
    VLLog::WriteFormat(L"CInstallWizard", L"Laid out for %d DPI (window %d DPI, system %d DPI)", GetDpi(),
                       VLLayoutUnits::GetDpiForWindow(m_hwnd), VLLayoutUnits::GetSystemDpi());
    return true;
}

void CInstallWizard::LoadIcons(int dpi)
{
    // 32 x 32 and 16 x 16 at 96 DPI; larger at higher DPI, so the title bar
    // never shows a small image stretched by the system.
    const int largeSize = VLLayoutUnits::GetSystemMetric(SM_CXICON, dpi);
    const int smallSize = VLLayoutUnits::GetSystemMetric(SM_CXSMICON, dpi);
    const int headerSize = VLLayoutUnits::Scale(32, dpi);
    auto load = [](const VLString& file, int size) {
        HICON icon = nullptr;
        if (!file.IsEmpty())
            icon = static_cast<HICON>(::LoadImageW(nullptr, file.GetString(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
        if (!icon)
            icon = static_cast<HICON>(
                ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        return VLUniqueIcon(icon);
    };
    const VLString iconPath = m_services.FindArtFile(L"Application.ico");
    VLUniqueIcon largeIcon = load(iconPath, largeSize);
    VLUniqueIcon smallIcon = load(iconPath, smallSize);
    // The header band shows the icon at 32 layout units: loaded at that size,
    // so high DPI gets the icon's own larger image rather than a stretched one.
    VLUniqueIcon headerIcon = load(iconPath, headerSize);
    m_header.SetIcon(headerIcon ? headerIcon.Get() : largeIcon.Get());
    // A skin's title-bar icons, when it has them, stay in their place.
    SetWindowIcons(largeIcon.Get(), smallIcon.Get());
    // The windows hold the new icons now; the old ones may go.
    m_largeIcon = std::move(largeIcon);
    m_smallIcon = std::move(smallIcon);
    m_headerIcon = std::move(headerIcon);
}

void CInstallWizard::OnDpiChanged(int dpi)
{
    VLWizardPopupWnd::OnDpiChanged(dpi);
    LoadIcons(dpi);
}

CInstallContext& CInstallWizard::GetInstallContext()
{
    if (!m_contextBuilt) {
        m_contextBuilt = true;
        VLBuildInstallContext(m_context, m_options, m_services.GetInstallerFolder(), m_services);
        m_context.Host = &m_engineHost;
        m_context.Runner = &m_runner;
    }
    return m_context;
}

VLString CInstallWizard::Translate(const VLString& text)
{
    return m_services.Translate(text);
}

void CInstallWizard::PressNext()
{
    if (m_hwnd)
        ::PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(kCommandNext, 0), 0);
}

void CInstallWizard::OnCloseRequest()
{
    VLString product = m_services.GetProductName(1);
    // While the copy page lets its download be cancelled, Escape and the
    // close box do what its Cancel button does; no box waits in between.
    VLWizardPageWnd* page = GetCurrentPage();
    if (GetCurrentIndex() > kLastCancellablePage && page && page->IsCancelEnabled()) {
        Cancel();
        return;
    }
    if (GetCurrentIndex() > kLastCancellablePage) {
        VLString text = VLString::Format(
            m_services.Translate(L"%s installation can no longer be canceled.\r\n\r\n").GetString(), product);
        text += m_services.Translate(
            L"Once installation has completed, you can uninstall using Control Panel > Add or Remove Programs.");
        m_services.ShowMessage(m_hwnd, m_services.Translate(L"Cancel Unavailable"), text);
        return;
    }
    VLString question = VLString::Format(
        m_services.Translate(L"Are you sure you want to cancel %s installation?").GetString(), product);
    if (m_services.AskYesNo(m_hwnd, m_services.Translate(L"Confirm Cancellation"), question))
        Cancel();
}
