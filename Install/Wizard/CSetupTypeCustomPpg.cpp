/*
 * Offers normal or portable install as two radio choices laid out by CChoiceLayout, with normal
 * checked when the page starts. On leaving forwards, the portable choice goes into the options.
 * Later pages read it there: the destination page starts with no default folder, and the shortcuts
 * page is skipped.
 */
#include "CSetupTypeCustomPpg.h"

#include "CChoiceLayout.h"
#include "CInstallWizard.h"
#include "CWizardServices.h"
#include "VLLayoutUnits.h"
#include "VLMnemonic.h"

CSetupTypeCustomPpg::CSetupTypeCustomPpg(CInstallWizard& wizard)
    : CWizardPropertyPage(wizard, L"Setup Type", L"Choose the setup type that best suits your needs.")
{
}

bool CSetupTypeCustomPpg::ShouldSkip()
{
    if (!Services().HasFeature(173))
        return true;  // portable installs are not offered for this product
    // Silent and express runs never see this page, so Portable keeps the false that the setup type
    // page stored.
    return Options().Silent || Options().Express;
}

void CSetupTypeCustomPpg::Initialise()
{
    LayoutPage();
    m_normal.SetChecked(true);
}

void CSetupTypeCustomPpg::LayoutPage()
{
    using VLLayoutUnits::Scale;
    CWizardServices& s = Services();
    CLayoutHelper layout(GetContentRect(), Scale(4));
    CChoiceLayout::AddPrompt(layout, m_hwnd, m_prompt, s.Translate(L"Please select custom setup type."));
    CChoiceLayout::AddChoice(layout, m_hwnd, m_normal, m_normalText, VLMnemonic::Mark(s.Translate(L"Normal install to a computer"), L'O'),
                             s.Translate(L"This will let you install the program to any location on your computer.  "
                                         L"You can choose the drive and path."),
                             true, 100);
    CChoiceLayout::AddChoice(layout, m_hwnd, m_portable, m_portableText, VLMnemonic::Mark(s.Translate(L"Portable install"), L'P'),
                             s.Translate(L"This lets you put a complete copy of the program on a removable drive, so "
                                         L"you can take it to another compatible computer and run it.  This will "
                                         L"also ask for a drive and path."),
                             false, 102);
}

bool CSetupTypeCustomPpg::MayLeaveForwards()
{
    // A skipped page leaves Portable untouched; this page never refuses to be left.
    if (!ShouldSkip())
        Options().Portable = m_portable.IsChecked();
    return true;
}
