/*
 * Shows the licence text under a prompt and runs the page's three timers. Initialise loads the
 * text, lays out the controls, puts the focus on Cancel and arms the start timer. When that timer
 * fires, it detects an existing installation, then presses Next at once for silent or upgrade
 * runs, or else starts the auto-install timer and the one-second countdown timer. The auto-install
 * timer marks the run express and automatic and presses Next. StopCountdown, called on leaving
 * forwards, kills both timers and restores the caption.
 */
#include "CLicensePpg.h"

#include "CInstallWizard.h"
#include "CLayoutHelper.h"
#include "CSelectPathPpg.h"
#include "ExistingInstallation.h"
#include "CWizardServices.h"
#include "VLFileLoaderText.h"
#include "VLLayoutUnits.h"

namespace {

// Counts the countdown's seconds for the whole process.
int g_countdownCounter = 30;

}  // namespace

CLicensePpg::CLicensePpg(CInstallWizard& wizard)
    : CWizardPropertyPage(wizard, L"Welcome", L"Welcome to the Install Wizard.")
{
}

int CLicensePpg::GetCountdownCounter()
{
    // One counter shared by every page instance; reading it here leaves it unchanged, unlike a
    // countdown tick, which lowers it.
    return g_countdownCounter;
}

VLString CLicensePpg::GetNextButtonText()
{
    return Services().Translate(L"Accept");
}

VLString CLicensePpg::LoadLicenseText(const VLString& path)
{
    VLString text;
    // A file that cannot be read gives an empty string, so the text box is created empty rather
    // than the page failing.
    if (!VLLoadTextFile(path.GetString(), text))
        return VLString();
    return text;
}

void CLicensePpg::Initialise()
{
    m_licenseText = LoadLicenseText(Services().GetInstallerFolder() + L"license.txt");
    LayoutPage();
    m_installWizard.GetCancelButton().SetFocus();
    // The detection waits for this short timer, so it runs from the message loop after Initialise
    // has returned.
    SetTimer(kTimerStart, 10);
}

void CLicensePpg::LayoutPage()
{
    using VLLayoutUnits::Scale;
    CLayoutHelper layout(GetContentRect(), Scale(6));
    VLControl::CreateArgs args;
    args.parent = m_hwnd;
    args.id = 100;
    args.text = Services().Translate(L"Please read the following license agreement carefully.");
    args.rect = layout.TakeTop(
        CLayoutHelper::MeasureTextHeight(args.text, layout.GetRemainingWidth(), VLLayoutUnits::GetFont()));
    (void)m_label.Create(args);
    args.id = 101;
    args.text = m_licenseText;
    args.rect = layout.GetRemaining();
    (void)m_text.Create(args);
}

void CLicensePpg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerStart: {
        KillTimer(kTimerStart);
        DetectExistingInstallation(Services(), Options());
        VLSettingsSection section = Services().OpenSection(L"Installer", kVLScopeMachine);
        if (Options().Silent || Options().Upgrade) {
            m_installWizard.PressNext();  // the licence counts as accepted
        } else if (section.GetInt(L"Run Auto Install", 0) != 0) {
            m_countdownRunning = true;
            SetTimer(kTimerAutoInstall, kAutoInstallMilliseconds);
            SetTimer(kTimerCountdown, 1000);
        }
        break;
    }
    case kTimerCountdown: {
        // Post-decrement: the caption shows the value before the tick, so the first tick shows 30
        // and the next one 29.
        int seconds = g_countdownCounter--;
        SetWindowTitle(
            VLString::Format(Services().Translate(L"%s - Install Wizard (Auto Install in %d seconds)").GetString(),
                             Services().GetProductName(1), seconds));
        m_installWizard.UpdateChrome();
        break;
    }
    case kTimerAutoInstall:
        // Both timers die before Next is posted, so the countdown cannot tick again on a page that
        // is being left.
        StopCountdown();
        Options().Express = true;
        Options().AutoInstall = true;
        m_installWizard.PressNext();
        break;
    default:
        break;
    }
}

void CLicensePpg::StopCountdown()
{
    KillTimer(kTimerAutoInstall);
    KillTimer(kTimerCountdown);
    if (m_countdownRunning) {
        m_countdownRunning = false;
        // Back on this page later, the caption must not show a stale count.
        SetWindowTitle(GetDefaultWindowTitle());
    }
}

bool CLicensePpg::MayLeaveForwards()
{
    // Stopped before Validate, so even a refusal leaves the countdown off and the caption
    // restored.
    StopCountdown();
    return Validate();
}
