/*
 * Runs the finish page. Initialise carries out one full CInstallCompletion pass and keeps the mode
 * it proposes. LayoutPage shows the result text with either a restart box or a run box, never
 * both. Validate reads the boxes back into m_mode before Finish acts on it. Finish marks the
 * destination read-only. For RestartWindows it asks for confirmation through the host's message
 * box and then calls the shutdown object; for RunProgram it writes Finish.txt into the installer
 * folder, naming the program.
 */
#include "CFinishPpg.h"

#include "CInstallWizard.h"
#include "CLayoutHelper.h"
#include "CWizardServices.h"
#include "ToolsEngineHost.h"
#include "VLFileSystem.h"
#include "VLLayoutUnits.h"
#include "VLLog.h"
#include "VLMnemonic.h"
#include "VLPath.h"

namespace {

enum : UINT { kIdResultText = 300, kIdRestartBox, kIdRunBox };

}  // namespace

CFinishPpg::CFinishPpg(CInstallWizard& wizard) : CWizardPropertyPage(wizard, L"Install Complete", L"")
{
    m_headerDescription = Services().Translate(L"Thank you for installing ") + Services().GetProductName(1);
}

CFinishPpg::~CFinishPpg() = default;

bool CFinishPpg::ShouldSkip()
{
    const InstallOptionsData& o = Options();
    // Until Initialise runs, m_mode is Nothing, so an express run is skipped only after completion
    // has proposed RunProgram.
    return o.Silent || (o.Express && m_mode == ECompletionMode::RunProgram);
}

IEngineHost& CFinishPpg::Host()
{
    return *m_installWizard.GetInstallContext().Host;
}

VLString CFinishPpg::GetMainProgramFile() const
{
    return m_installWizard.GetInstallContext().Product.MainProgramFile;
}

VLString CFinishPpg::GetDestinationFolder() const
{
    return m_installWizard.GetInstallContext().DestinationFolder;
}

void CFinishPpg::Initialise()
{
    CCompletionJob job;
    job.Options = &Options();
    job.Context = &m_installWizard.GetInstallContext();
    job.Runner = &m_runner;
    job.RunOnceRoot = m_runOnceRoot;
    m_result = CInstallCompletion::Run(job);
    m_mode = m_result.Mode;
    LayoutPage();
    m_restartBox.SetChecked(m_mode == ECompletionMode::RestartWindows);
    // Whichever box exists starts ticked when the proposed mode matches it.
    m_runBox.SetChecked(m_mode == ECompletionMode::RunProgram);
}

void CFinishPpg::LayoutPage()
{
    using VLLayoutUnits::Scale;
    CWizardServices& s = Services();
    CLayoutHelper layout(GetContentRect(), Scale(8));
    VLString text = m_result.RestartNeeded
                        ? s.Translate(L"Install Wizard could not copy all files.  Windows must be restarted to "
                                      L"complete setup.")
                        : s.Translate(L"Installation successfully completed.");
    VLControl::CreateArgs args;
    args.parent = m_hwnd;
    args.id = kIdResultText;
    args.text = text;
    args.rect =
        layout.TakeTop(CLayoutHelper::MeasureTextHeight(text, layout.GetRemainingWidth(), VLLayoutUnits::GetFont()));
    (void)m_resultText.Create(args);
    layout.Skip(Scale(4));

    // A needed restart takes the place of the run box; NoRun only suppresses the run box.
    if (m_result.RestartNeeded) {
        args.id = kIdRestartBox;
        args.text = VLMnemonic::Mark(s.Translate(L"Restart Windows now"), L'R');
        args.rect = layout.TakeTop(Scale(17));
        (void)m_restartBox.Create(args);
    } else if (!Options().NoRun) {
        args.id = kIdRunBox;
        args.text = VLMnemonic::Mark(s.Translate(L"Run installed program now"), L'R');
        args.rect = layout.TakeTop(Scale(17));
        (void)m_runBox.Create(args);
    }
}

bool CFinishPpg::Validate()
{
    // A skipped page keeps the mode Initialise chose; a shown page with neither box ticked gives
    // Nothing.
    if (!ShouldSkip()) {
        m_mode = ECompletionMode::Nothing;
        if (HasRestartCheckBox() && m_restartBox.IsChecked())
            m_mode = ECompletionMode::RestartWindows;
        else if (HasRunCheckBox() && m_runBox.IsChecked())
            m_mode = ECompletionMode::RunProgram;
    }
    return Finish();
}

bool CFinishPpg::Finish()
{
    const VLString destination = GetDestinationFolder();
    // An empty destination is left alone, and the RunProgram case below then writes no journal.
    if (!destination.IsEmpty())
        CInstallCompletion::MarkFolderReadOnly(destination);
    // A silent install never restarts Windows and never leaves a journal.
    if (Options().Silent)
        return true;

    switch (m_mode) {
    case ECompletionMode::RestartWindows: {
        CWizardServices& s = Services();
        VLString restart = s.Translate(L"Restart");
        VLStringArray buttons;
        buttons.Add(restart);
        buttons.Add(s.Translate(L"Cancel"));
        VLString pressed = Host().MessageBox(
            s.Translate(L"Confirm Restart"),
            s.Translate(L"Please save your work and close any open programs.\r\n\r\nThen click 'Restart' to restart "
                        L"your computer and finish installation."),
            buttons);
        // The box shows translated captions, so the answer is compared with
        // the translated "Restart".
        if (pressed != restart)
            return false;
        // A refused shutdown is only logged; Finish still returns true.
        if (!m_shutdown->Shutdown(true))
            VLLog::WriteFormat(L"CFinishPpg", L"The restart was refused (error %d)",
                               static_cast<int>(::GetLastError()));
        return true;
    }
    case ECompletionMode::RunProgram: {
        VLString mainProgram = GetMainProgramFile();
        VLString program = destination + mainProgram;
        // The journal is written only when both names are non-empty and the program file exists; a
        // failed write does not stop Finish.
        if (!destination.IsEmpty() && !mainProgram.IsEmpty() && VLFileSystem::FileExists(program))
            (void)CInstallCompletion::WriteFinishJournal(Services().GetInstallerFolder(), program);
        return true;
    }
    case ECompletionMode::Nothing:
        break;
    }
    return true;
}
