/*
 * Asks for express or custom, and whether the next run should start with the auto-install
 * countdown. Initialise checks Express and reads the machine-wide Run Auto Install value into the
 * check box. Leaving forwards stores the radio choice as Express, resets Portable and writes the
 * check box to that same value, which the welcome page reads on its next start.
 */
#include "CSetupTypePpg.h"

#include "CChoiceLayout.h"
#include "CInstallWizard.h"
#include "CWizardServices.h"
#include "VLLayoutUnits.h"
#include "VLMnemonic.h"

CSetupTypePpg::CSetupTypePpg(CInstallWizard& wizard)
    : CWizardPropertyPage(wizard, L"Setup Type", L"Choose the setup type that best suits your needs.")
{
}

bool CSetupTypePpg::ShouldSkip()
{
    // The welcome page's auto install has already set Express, so there is nothing to ask.
    if (Options().AutoInstall)
        return true;
    if (Options().Upgrade) {
        // ShouldSkip writes Express here, so later pages treat an upgrade as an express run even
        // though this page is never shown.
        Options().Express = true;
        return true;
    }
    return Options().Silent;
}

void CSetupTypePpg::Initialise()
{
    LayoutPage();
    m_express.SetChecked(true);
    VLSettingsSection section = Services().OpenSection(L"Installer", kVLScopeMachine);
    m_autoInstall.SetChecked(section.GetInt(L"Run Auto Install", 0) != 0);
}

void CSetupTypePpg::LayoutPage()
{
    using VLLayoutUnits::Scale;
    CWizardServices& s = Services();
    CLayoutHelper layout(GetContentRect(), Scale(4));
    CChoiceLayout::AddPrompt(layout, m_hwnd, m_prompt, s.Translate(L"Please select a setup type."));
    CChoiceLayout::AddChoice(layout, m_hwnd, m_express, m_expressText, VLMnemonic::Mark(s.Translate(L"Express"), L'E'),
                             s.Translate(L"Most common set of program features will be installed."), true, 100);
    CChoiceLayout::AddChoice(
        layout, m_hwnd, m_custom, m_customText, VLMnemonic::Mark(s.Translate(L"Custom"), L'C'),
        s.Translate(L"Choose program installation location and file associations. Recommended for advanced users."),
        false, 102);

    VLControl::CreateArgs args;
    args.parent = m_hwnd;
    args.id = 104;
    args.text = VLMnemonic::Mark(s.Translate(L"Next time use Auto Install after 30 second timeout."), L'A');
    args.rect = layout.TakeBottom(Scale(17));
    (void)m_autoInstall.Create(args);
}

bool CSetupTypePpg::MayLeaveForwards()
{
    Options().Portable = false;  // the custom page that follows sets it again
    Options().Express = m_express.IsChecked();
    VLSettingsSection section = Services().OpenSection(L"Installer", kVLScopeMachine);
    // When the section did not open, the preference is simply not stored and the page still moves
    // on.
    if (section.IsOpen())
        section.SetInt(L"Run Auto Install", m_autoInstall.IsChecked() ? 1 : 0);
    return true;
}
