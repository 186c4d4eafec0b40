/*
 * Runs the installer's start-up environment checks against a snapshot of machine facts and a tools
 * host that supplies translation, message boxes and product queries. CheckEnvironment gathers the
 * facts and lets the test seams overwrite them. Run then calls the checks in order and stops at
 * the first one that does not pass; stopping the service sits between the running-copy check and
 * the browser check and cannot fail. Most refusals go through ShowFailure, which logs the text on
 * one line before showing it.
 */
#include "CEnvironmentChecks.h"

#include "AdministratorProbe.h"
#include "CNeedInternetExplorerDlg.h"
#include "EnvironmentTestSeams.h"
#include "VLHighResTimer.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLRunProgram.h"
#include "VLSystemInfo.h"
#include "VLToolsHost.h"
#include "VLUserMessage.h"

namespace {

constexpr const wchar_t kTag[] = L"CheckEnvironment";

}  // namespace

// Only the version code and processor features are read from the system; machineRoot keeps its
// HKEY_LOCAL_MACHINE default.
CEnvironmentFacts CEnvironmentFacts::OfThisMachine()
{
    CEnvironmentFacts facts;
    facts.osVersionCode = VLGetOSVersionCode();
    facts.processorFeatures = VLGetProcessorFeatures();
    return facts;
}

CEnvironmentChecks::CEnvironmentChecks(VLToolsHost& tools, const CEnvironmentFacts& facts)
    : m_tools(tools), m_facts(facts)
{
}

VLString CEnvironmentChecks::Text(const wchar_t* source, const VLString& name) const
{
    // The source text is translated first and the translation is used as the format, so it needs
    // exactly one %s for the name.
    return VLString::Format(m_tools.Translate(source).GetString(), name);
}

void CEnvironmentChecks::ShowFailure(const VLString& caption, const VLString& text)
{
    VLString flat = text;
    // Line breaks become spaces so each refusal is a single log line; the box still gets the
    // original text.
    flat.Replace(L"\r\n", L" ");
    VLLog::WriteFormat(kTag, L"Refused: [%s] %s", caption, flat);
    m_tools.ShowMessage(nullptr, caption, text);
}

InstallCheckResult CEnvironmentChecks::Run()
{
    VLLogScope scope(kTag);
    if (!CheckRights())
        return InstallCheckResult::Refused;
    // Declined and Refused are passed on unchanged, so the caller can tell the user's choice from
    // a failure.
    InstallCheckResult running = CheckRunningCopy();
    if (running != InstallCheckResult::Passed)
        return running;
    // Runs only once no running copy is left.
    StopService();
    // The || chain stops at the first failure, so later checks and their boxes are skipped.
    if (!CheckBrowser() || !CheckProcessor() || !CheckOperatingSystem())
        return InstallCheckResult::Refused;
    VLLog::Write(kTag, L"Every check passed");
    return InstallCheckResult::Passed;
}

bool CEnvironmentChecks::CheckRights()
{
    if (RunAdministratorProbe(m_facts.machineRoot))
        return true;
    ShowFailure(m_tools.Translate(L"Information"),
                m_tools.Translate(L"Sorry, but you do not have sufficient rights to install the program.\r\n") +
                    m_tools.Translate(
                        L"Please make sure you have administrative rights before you begin the installation."));
    return false;
}

InstallCheckResult CEnvironmentChecks::CheckRunningCopy()
{
    if (!m_tools.IsProductRunning())
        return InstallCheckResult::Passed;
    // Two forms of the product name: form 1 appears in the consent question, form 0 in the
    // manual-close box and the final refusal.
    const VLString name0 = m_tools.GetProductName(0);
    const VLString name1 = m_tools.GetProductName(1);
    VLLog::WriteFormat(kTag, L"A copy of %s is running", name1);

    // A silent run has its consent in the switch.
    if (VLUserMessage::IsUnattended()) {
        VLLog::Write(kTag, L"Silent: the running copy is closed without a question");
    } else {
        const VLString caption = name1 + m_tools.Translate(L" Open");
        const VLString text = Text(L"Install Wizard has detected a running copy of %s.\r\n\r\n", name1) +
                              Text(L"Do you want Install Wizard to close %s and continue setup?", name1);
        if (!m_tools.AskYesNo(nullptr, caption, text)) {
            VLLog::Write(kTag, L"The user would not have the running copy closed");
            return InstallCheckResult::Declined;
        }
    }

    // Reached after consent or in a silent run; the product is queried again right after.
    CloseRunningCopy();
    if (!m_tools.IsProductRunning())
        return InstallCheckResult::Passed;

    VLLog::Write(kTag, L"The running copy did not close");
    // After this box the product is tested exactly once more before the refusal.
    m_tools.ShowMessage(nullptr, m_tools.Translate(L"Please Close ") + name0,
                        Text(L"Install Wizard could not close the running copy of %s.\r\n", name0) +
                            Text(L"Please manually close %s and then press 'OK'.\r\n\r\n", name0) +
                            Text(L"If you can not close %s restart your computer and run Install Wizard again.",
                                 name0));
    if (!m_tools.IsProductRunning()) {
        VLLog::Write(kTag, L"The running copy was closed by hand");
        return InstallCheckResult::Passed;
    }
    ShowFailure(m_tools.Translate(L"Install Wizard Error"),
                Text(L"%s is still running.  Install Wizard can not continue.\r\n\r\n", name0) +
                    m_tools.Translate(L"Please restart your computer and run Install Wizard again."));
    return InstallCheckResult::Refused;
}

void CEnvironmentChecks::CloseRunningCopy()
{
    // Editions whose form-0 name contains that word, ignoring case, take the message path below;
    // every other edition is closed by the tools host within kCloseTimeoutMilliseconds (10000 ms).
    if (!m_tools.ContainsNoCase(m_tools.GetProductName(0), L"Hovan")) {
        const bool closed = m_tools.CloseRunningProduct(kCloseTimeoutMilliseconds);
        VLLog::WriteFormat(kTag, L"Close of the running copy: %s", closed ? L"closed" : L"still running");
        return;
    }
    // The Hovan edition: WM_CLOSE with wParam 1, then asked again and again
    // until it has gone or the time is up. A short pause between the asks
    // leaves the processor to the program that is closing.
    ::PostMessageW(m_tools.GetRunningProductWindow(), WM_CLOSE, 1, 0);
    VLHighResTimer timer;
    // Polls every 20 ms for at most kHovanCloseWaitMilliseconds (5000 ms), ending early as soon as
    // the product is gone.
    while (m_tools.IsProductRunning() && timer.GetElapsedMilliseconds() < kHovanCloseWaitMilliseconds)
        ::Sleep(20);
    // The running state is queried again for the log, separately from the loop's last test.
    VLLog::WriteFormat(kTag, L"WM_CLOSE (1) posted to the Hovan edition; after %d ms it is %s",
                       static_cast<int>(timer.GetElapsedMilliseconds()),
                       m_tools.IsProductRunning() ? L"still running" : L"closed");
}

void CEnvironmentChecks::StopService()
{
    const VLString folder = m_tools.GetInstalledProgramFolder();
    if (folder.IsEmpty()) {
        VLLog::Write(kTag, L"No installed product: no service to stop");
        return;
    }
    // Fire and forget: it may still be stopping while the wizard shows.
    VLRunProgramOptions options;
    // The service program's path is the installed folder with a trailing backslash ensured, then
    // the file name.
    options.File = VLPath::AddTrailingBackslash(folder) + L"VLService.exe";
    options.Parameters.Add(L"/Stop");
    options.ShowWindow = false;
    options.QuietShellErrors = true;
    // The result is not checked, so a failure to start the stop command never blocks setup.
    RunProgram(options);
}

bool CEnvironmentChecks::CheckBrowser()
{
    CNeedInternetExplorerDlg dialog(m_tools);
    // The facts are logged before the decision, so they appear in the log for a pass as well.
    VLLog::WriteFormat(kTag, L"Browser control %s, version %s, minimum %s",
                       dialog.IsBrowserPresent() ? L"present" : L"missing",
                       CNeedInternetExplorerDlg::VersionText(dialog.GetInstalledVersion()),
                       dialog.GetMinimumVersionText());
    if (dialog.CheckBrowser())
        return true;

    VLLog::Write(kTag, L"Refused: the browser is missing or too old");
    // Quit is the starting value, so a silent run never opens the download address.
    int result = CNeedInternetExplorerDlg::kResultQuit;
    if (VLUserMessage::IsUnattended()) {
        VLUserMessage::LogUnshown(dialog.GetTitle(), dialog.GetMessageText(), dialog.GetQuitText());
    } else {
        result = dialog.Run(nullptr);
    }
    // Only an explicit Download answer opens the address; the check returns false either way.
    if (result == CNeedInternetExplorerDlg::kResultDownload) {
        VLRunProgramOptions options;
        options.File = CNeedInternetExplorerDlg::kDownloadAddress;
        options.ShowWindow = true;
        RunProgram(options);
    }
    return false;
}

bool CEnvironmentChecks::CheckProcessor()
{
    const unsigned required = VL_CPU_MMX | VL_CPU_SSE2;
    // Both bits must be set; e.g. a word with MMX alone fails the masked comparison.
    if ((m_facts.processorFeatures & required) == required)
        return true;
    const VLString name1 = m_tools.GetProductName(1);
    ShowFailure(m_tools.Translate(L"SSE2 Not Available"),
                Text(L"The %s Install Wizard failed to detect an SSE2-capable CPU.\r\n\r\n", name1) +
                    Text(L"%s requires SSE2 capabilities to run.  Setup will now abort.", name1));
    return false;
}

bool CEnvironmentChecks::CheckOperatingSystem()
{
    // Accepted codes run from VL_OS_WIN2000 up to, but not including, 2000; any other code is
    // logged before the box.
    if (m_facts.osVersionCode >= VL_OS_WIN2000 && m_facts.osVersionCode < 2000)
        return true;
    VLLog::WriteFormat(kTag, L"Windows version code %d", m_facts.osVersionCode);
    const VLString name1 = m_tools.GetProductName(1);
    ShowFailure(m_tools.Translate(L"Operating System Not Supported"),
                Text(L"The %s Install Wizard can not run on this version of Microsoft Windows.\r\n\r\n", name1) +
                    Text(L"%s requires Windows 2000 or later.  Setup will now abort.", name1));
    return false;
}

InstallCheckResult CheckEnvironment(VLToolsHost& tools)
{
    CEnvironmentFacts facts = CEnvironmentFacts::OfThisMachine();
    CEnvironmentTestSeams seams;
    // The seams may overwrite the gathered facts; the checks object then takes its own copy of
    // them.
    seams.Apply(facts);
    return CEnvironmentChecks(tools, facts).Run();
}
