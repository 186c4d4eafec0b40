#pragma once
// The shortcuts page: Start menu, desktop and (before Windows Vista) Quick
// Launch. It comes after the copy step, so the program files are in place;
// the chosen shortcuts are made when the page is left forwards, and the
// default ones when it skips itself (express and silent runs).

#include "CWizardPropertyPage.h"
#include "Shortcut.h"
#include "VLButton.h"
#include "VLStaticText.h"

class CShortcutsPpg : public CWizardPropertyPage {
public:
    explicit CShortcutsPpg(CInstallWizard& wizard);

    bool ShouldSkip() override;
    bool IsBackEnabled() override { return true; }
    bool IsCancelEnabled() override { return false; }
    // Default choices and the controls.
    void Initialise() override;
    void LayoutPage() override;
    // Takes the boxes' choices (and stores "Create Start Menu"), then validates.
    bool MayLeaveForwards() override;
    // Makes the chosen shortcuts (none for a portable install); always true.
    bool Validate() override;

    bool GetStartMenu() const { return m_startMenu; }
    bool GetDesktop() const { return m_desktop; }
    bool GetQuickLaunch() const { return m_quickLaunch; }
    bool HasQuickLaunchBox() const { return m_quickLaunchBox.GetHwnd() != nullptr; }

    // The default choices: an update in custom mode keeps what the user had;
    // the Start menu of a version is made once.
    struct Defaults {
        bool startMenu, desktop, quickLaunch;
    };
    static Defaults DefaultChoices(bool existingInstall, bool portable, bool express, int storedStartMenuVersion,
                                   int currentVersion);

private:
    CShortcutJob MakeJob() const;

    bool m_startMenu = false;
    bool m_desktop = false;
    bool m_quickLaunch = false;
    VLStaticText m_text;
    VLCheckBox m_startMenuBox;
    VLCheckBox m_desktopBox;
    VLCheckBox m_quickLaunchBox;
};
