#include "CCopyAndInstallPpg.h"

#include "CInstallWizard.h"
#include "CLayoutHelper.h"
#include "CWizardServices.h"
#include "InstallExitCodes.h"
#include "VLFileSystem.h"
#include "VLLayoutUnits.h"
#include "VLLog.h"

CPromoTiming CPromoTiming::FromValues(int count, int totalMilliseconds)
{
    CPromoTiming timing;
    timing.Count = count > 0 ? count : 1;
    timing.TotalMilliseconds = totalMilliseconds < 1000 ? 1000 : totalMilliseconds;
    // The page waits for the pictures before it moves on: a mistyped value
    // must not hold the installation for days, nor turn pictures faster
    // than anyone could see them.
    if (timing.TotalMilliseconds > kMaximumTotalMilliseconds) {
        VLLog::WriteFormat(L"CPromoTiming", L"PromoMinimumMilliseconds %d capped at %d", timing.TotalMilliseconds,
                           kMaximumTotalMilliseconds);
        timing.TotalMilliseconds = kMaximumTotalMilliseconds;
    }
    const int maximumCount = timing.TotalMilliseconds / kMinimumPeriodMilliseconds;
    if (timing.Count > maximumCount) {
        VLLog::WriteFormat(L"CPromoTiming", L"PromoCount %d capped at %d", timing.Count, maximumCount);
        timing.Count = maximumCount;
    }
    return timing;
}

CCopyAndInstallPpg::CCopyAndInstallPpg(CInstallWizard& wizard)
    : CWizardPropertyPage(wizard, L"Installing Dependencies",
                          L"Please wait while Install Wizard installs dependencies.")
{
    CWizardServices& s = Services();
    m_promo = CPromoTiming::FromValues(s.GetConfigText(L"/*/Installer/PromoCount").ToInt(),
                                       s.GetConfigText(L"/*/Installer/PromoMinimumMilliseconds").ToInt());
}

CCopyAndInstallPpg::~CCopyAndInstallPpg() = default;

void CCopyAndInstallPpg::SetInstallOperations(CInstallOperations* operations)
{
    m_operations = operations ? operations : &m_productOperations;
}

CInstallContext& CCopyAndInstallPpg::GetInstallContext()
{
    return m_installWizard.GetInstallContext();
}

const VLStringArray& CCopyAndInstallPpg::GetRegistrationList() const
{
    static const VLStringArray kNone;
    return m_sequence ? m_sequence->GetRegistrationList() : kNone;
}

// --- Controls -------------------------------------------------------------

void CCopyAndInstallPpg::Initialise()
{
    m_statusText = Services().Translate(L"Preparing...");
    LayoutPage();
    SetProgressRange(0, 1);
    SetProgressPos(0);

    // The context is built once the destination is settled, which it is
    // when this page first shows.
    m_sequence = std::make_unique<CInstallSequence>(GetInstallContext(), *this, *m_operations);

    ShowPromo(1);
    SetTimer(kTimerPromo, static_cast<UINT>(m_promo.PeriodMilliseconds()));
    Advance();
}

void CCopyAndInstallPpg::LayoutPage()
{
    using VLLayoutUnits::Scale;
    CLayoutHelper layout(GetContentRect(), Scale(6));

    VLControl::CreateArgs args;
    args.parent = m_hwnd;
    args.id = 200;
    args.text = m_statusText;
    args.rect = layout.TakeTop(Scale(14));
    (void)m_status.Create(args);

    args.id = 201;
    args.text = VLString();
    args.rect = layout.TakeTop(Scale(14));
    (void)m_progress.Create(args);

    layout.Skip(Scale(4));
    // The picture is drawn from its decoded source at whatever size the
    // control has, so a new DPI needs only the new place.
    (void)m_picture.Create(m_hwnd, layout.GetRemaining(), 202);
}

void CCopyAndInstallPpg::SetProgressRange(int low, int high)
{
    // The control's range starts at 0; a phase's range always does too.
    (void)low;
    if (high == m_progressMax)
        return;
    m_progressMax = high;
    m_progress.SetRange(high);
    // The control clamps the position into the new range.
    if (m_progressPos > high)
        m_progressPos = high;
}

void CCopyAndInstallPpg::SetProgressPos(int pos)
{
    if (pos == m_progressPos)
        return;
    m_progressPos = pos;
    m_progress.SetPosition(pos);
}

void CCopyAndInstallPpg::PumpMessages()
{
    MSG msg;
    HWND frame = m_installWizard.GetHwnd();
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The modal loop must still see it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (frame && ::IsDialogMessageW(frame, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void CCopyAndInstallPpg::SetStatusText(const VLString& text)
{
    m_statusText = text;
    m_status.SetText(text);
    if (m_statusObserver)
        m_statusObserver(text);
}

void CCopyAndInstallPpg::SetHeader(const wchar_t* title, const wchar_t* description)
{
    m_headerTitle = Services().Translate(title);
    m_headerDescription = Services().Translate(description);
    if (m_installWizard.GetCurrentPage() == this)
        m_installWizard.UpdateChrome();
}

void CCopyAndInstallPpg::SetCancelAllowed(bool allowed)
{
    if (allowed == m_cancelAllowed)
        return;
    m_cancelAllowed = allowed;
    if (m_installWizard.GetCurrentPage() == this)
        m_installWizard.GetCancelButton().Enable(allowed);
}

// --- Promotional pictures -------------------------------------------------

VLString CCopyAndInstallPpg::FindPromoPicture(const VLString& installerFolder, const VLString& language, int n)
{
    const VLString candidates[] = {
        VLString::Format(L"%sSetup\\Promo%d - %s.png", installerFolder, n, language),
        VLString::Format(L"%sSetup\\Promo%d - %s.jpg", installerFolder, n, language),
        VLString::Format(L"%sSetup\\Promo%d.png", installerFolder, n),
        VLString::Format(L"%sSetup\\Promo%d.jpg", installerFolder, n),
    };
    for (const VLString& candidate : candidates) {
        if (VLFileSystem::FileExists(candidate))
            return candidate;
    }
    return VLString();
}

void CCopyAndInstallPpg::ShowPromo(int n)
{
    VLString language = Services().GetLanguageName();
    VLString file = FindPromoPicture(Services().GetInstallerFolder(), language, n);
    if (!file.IsEmpty()) {
        m_picture.Clear();
        (void)m_picture.LoadPicture(file);
    }  // otherwise the picture on show stays
    // The next one is decoded on a worker while the copy goes on, so its
    // turn does not stall the page.
    if (n < m_promo.Count)
        m_picture.PreloadPicture(FindPromoPicture(Services().GetInstallerFolder(), language, n + 1));
}

void CCopyAndInstallPpg::PromoTick()
{
    if (m_promoIndex >= m_promo.Count) {
        KillTimer(kTimerPromo);
        m_promosDone = true;
        // A finishing wait already armed moves on now rather than at its
        // next tick, up to a third of a second later.
        if (m_step == static_cast<int>(kTimerFinishWait) + 1)
            SetTimer(kTimerFinishWait, 1);
        return;
    }
    ++m_promoIndex;
    ShowPromo(m_promoIndex);
}

int CCopyAndInstallPpg::FinishingTicks(const CPromoTiming& promo, int promoIndex)
{
    int remaining = ::MulDiv(promo.TotalMilliseconds, promo.Count - promoIndex + 1, promo.Count);
    return remaining / static_cast<int>(kFinishTickMilliseconds) + 1;
}

// --- Step chain -----------------------------------------------------------

bool CCopyAndInstallPpg::ShouldSkipCopying()
{
    return m_sequence->ShouldSkipCopying(Options().AllowDowngrade, Services().GetInstalledProgramFolder());
}

void CCopyAndInstallPpg::Advance()
{
    if (m_step == kTimerCopy && ShouldSkipCopying())
        m_step = kTimerFinishStart;
    SetTimer(static_cast<UINT_PTR>(m_step), 1);
    ++m_step;
}

void CCopyAndInstallPpg::OnTimer(UINT_PTR id)
{
    if (id == kTimerPromo) {
        PromoTick();
        return;
    }
    KillTimer(id);
    if (id > kTimerDone)
        return;
    if (m_inStep) {
        // A step pumps messages; the next one starts once it has returned.
        SetTimer(id, 1);
        return;
    }
    m_inStep = true;
    // Nothing may unwind through the window procedure: an error escaping a
    // step ends the installation.
    try {
        RunStep(id);
    } catch (...) {
        GetInstallContext().Journal.Fail(VLString(), ERROR_SUCCESS,
                                         VLString::Format(L"Step %d failed unexpectedly", static_cast<int>(id)));
        EndUnfinished(true);
    }
    m_inStep = false;
}

void CCopyAndInstallPpg::RunStep(UINT_PTR id)
{
    switch (id) {
    case kTimerDependencies:
        // The step sets its own header and leaves the dependencies out of a
        // NoDependencies or portable run.
        if (m_sequence->InstallDependencies(m_dependencies) && !m_dependencies.IsCancelled()) {
            SetCancelAllowed(false);
            Advance();
        } else if (m_dependencies.IsCancelled()) {
            // The user's Cancel during a download: the wizard closes and no
            // later step runs.
            EndUnfinished(false);
        } else {
            // Nobody would ever move the page on: the run ends as failed.
            GetInstallContext().Journal.Fail(VLString(), ERROR_SUCCESS, L"A dependency could not be installed");
            EndUnfinished(true);
        }
        break;
    case kTimerCopy:
        switch (m_sequence->CopyAndInstall()) {
        case CInstallSequence::EOutcome::Completed:
            Advance();
            break;
        case CInstallSequence::EOutcome::Cancelled:
            EndUnfinished(false);
            break;
        case CInstallSequence::EOutcome::Failed:
            EndUnfinished(true);
            break;
        }
        break;
    case kTimerPlugins:
        m_sequence->InstallPluginsAndServices();
        Advance();
        break;
    case kTimerFinishStart:
        if (!m_promosDone) {
            SetProgressRange(0, FinishingTicks(m_promo, m_promoIndex));
            SetProgressPos(0);
            SetStatusText(Services().Translate(L"Finalizing installation..."));
        }
        Advance();
        break;
    case kTimerFinishWait:
        if (m_promosDone) {
            Advance();
        } else {
            SetTimer(kTimerFinishWait, kFinishTickMilliseconds);
            SetProgressPos(m_progressPos + 1);
        }
        break;
    case kTimerDone:
        SetProgressPos(m_progressMax);
        m_finished = true;
        m_installWizard.UpdateChrome();
        m_installWizard.PressNext();
        break;
    default:
        break;
    }
}

void CCopyAndInstallPpg::CancelWizard()
{
    // A Cancel pressed during a download has ended the wizard already; its
    // page is not cancelled a second time.
    if (m_installWizard.GetModalResult() == VLPopupWnd::kRunning)
        m_installWizard.Cancel();
}

void CCopyAndInstallPpg::EndUnfinished(bool failed)
{
    // Nothing of a run that did not finish may look installed: what it
    // created goes, and no record of it was written yet.
    CInstallJournal& journal = GetInstallContext().Journal;
    m_sequence->Rollback();
    if (!failed) {
        VLLog::Write(L"CCopyAndInstallPpg", L"Installation cancelled by the user");
        CancelWizard();
        return;
    }
    VLString reason = journal.HasFailed() ? journal.GetFailure().Text : VLString(L"Unknown error");
    VLLog::WriteFormat(L"CCopyAndInstallPpg", L"Installation failed: %s", reason);
    if (!Options().Silent) {
        CWizardServices& s = Services();
        VLString text = s.Translate(L"Install Wizard could not complete the installation.\r\n\r\n") + reason +
                        L"\r\n\r\n" + s.Translate(L"The files copied so far have been removed.");
        s.ShowMessage(m_installWizard.GetHwnd(), s.Translate(L"Install Error"), text);
    }
    m_installWizard.EndModal(kExitFatalError);
}
