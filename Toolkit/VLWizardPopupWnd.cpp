/*
 * Runs a wizard inside a popup frame. OnCreate builds the header band, the button row and its
 * three buttons, then shows page 0 through GoToPage, which every move goes through. GoToPage asks
 * the current page whether it may be left and may drop that page from the list. It then walks in
 * the direction of travel until a page accepts activation, creating each page's window on first
 * use; an index outside the list finishes the wizard. UpdateChrome copies the shown page's texts
 * and button states into the frame, and FocusPage places the keyboard focus. The page timer,
 * restarted for every page asked, lets the click handlers ignore clicks that follow a page change
 * too closely.
 */
#include "VLWizardPopupWnd.h"

#include "VLLayoutUnits.h"
#include "VLMnemonic.h"

using VLLayoutUnits::Scale;

VLWizardPopupWnd::~VLWizardPopupWnd()
{
    // Page windows are children of the frame: destroy the frame first, then
    // the pages this list owns.
    Destroy();
    for (VLWizardPageInfo& info : m_pages) {
        // Pages appended without ownership are left to the caller; only their pointers leave the
        // list.
        if (info.ownsPage)
            delete info.page;
    }
    m_pages.clear();
}

SIZE VLWizardPopupWnd::GetPreferredSize()
{
    SIZE page = GetDefaultPageAreaSize();
    // With the default page area of 500 by 300 units this is 8 + 500 + 8 = 516 units wide, and 60
    // + 8 + 300 + 8 units plus the button row tall; Scale turns units into pixels only at the end.
    int width = kMarginUnits + page.cx + kMarginUnits;
    int height =
        kHeaderHeightUnits + kMarginUnits + page.cy + kMarginUnits + VLPopupBottomButtonsWnd::GetRowHeightUnits();
    return SIZE{Scale(width), Scale(height)};
}

RECT VLWizardPopupWnd::GetPageAreaRect() const
{
    RECT client{};
    // Before the frame has a window the client rectangle stays empty, so the result is measured
    // from the origin with a negative right and bottom.
    if (m_hwnd)
        ::GetClientRect(m_hwnd, &client);
    int rowHeight = Scale(VLPopupBottomButtonsWnd::GetRowHeightUnits());
    return RECT{client.left + Scale(kMarginUnits), client.top + Scale(kHeaderHeightUnits + kMarginUnits),
                client.right - Scale(kMarginUnits), client.bottom - rowHeight - Scale(kMarginUnits)};
}

bool VLWizardPopupWnd::CreateWizard(HWND owner)
{
    SIZE size = GetPreferredSize();
    return CreatePopup(VLString(), size.cx, size.cy, owner, L"VLWizardPopupWnd");
}

void VLWizardPopupWnd::OnCreate()
{
    RECT client;
    ::GetClientRect(m_hwnd, &client);
    int rowHeight = Scale(VLPopupBottomButtonsWnd::GetRowHeightUnits());

    (void)m_header.Create(m_hwnd, RECT{0, 0, client.right, Scale(kHeaderHeightUnits)}, kIdHeader);
    (void)m_buttonRow.Create(m_hwnd, RECT{0, client.bottom - rowHeight, client.right, client.bottom}, kIdButtonRow);

    VLControl::CreateArgs args;
    // The buttons are children of the button row, which lays them out; the frame places only the
    // row.
    args.parent = m_buttonRow.GetHwnd();
    args.id = kIdBack;
    args.text = VLMnemonic::Mark(Translate(L"< Back"));
    (void)m_back.Create(args);
    args.id = kIdNext;
    args.text = VLMnemonic::Mark(Translate(L"Next >"));
    (void)m_next.Create(args, true);
    args.id = kIdCancel;
    args.text = Translate(L"Cancel");
    (void)m_cancel.Create(args);
    m_buttonRow.AddButton(&m_back, 0);
    m_buttonRow.AddButton(&m_next, 0);
    m_buttonRow.AddButton(&m_cancel, 8);

    m_back.SetOnClick([this]() { BackClicked(); });
    m_next.SetOnClick([this]() { NextClicked(); });
    m_cancel.SetOnClick([this]() { CancelClicked(); });

    m_next.SetFocus();
    // m_currentIndex is still -1 here, so page 0 is a new target and no current page is asked to
    // leave; the focus argument is false because Next was just given the focus.
    GoToPage(0, false);
}

void VLWizardPopupWnd::OnDpiChanged(int dpi)
{
    RECT client;
    ::GetClientRect(m_hwnd, &client);
    int rowHeight = Scale(VLPopupBottomButtonsWnd::GetRowHeightUnits());
    (void)m_header.Create(m_hwnd, RECT{0, 0, client.right, Scale(kHeaderHeightUnits)}, kIdHeader);
    (void)m_buttonRow.Create(m_hwnd, RECT{0, client.bottom - rowHeight, client.right, client.bottom}, kIdButtonRow);
    m_buttonRow.Layout();
    const RECT pageArea = GetPageAreaRect();
    // Only pages whose windows exist are placed; a page not made yet is created at the current
    // page area when GoToPage first reaches it.
    for (const VLWizardPageInfo& info : m_pages) {
        if (info.page->HasWindow()) {
            info.page->Move(pageArea);
            info.page->OnDpiChanged(dpi);
        }
    }
}

void VLWizardPopupWnd::AppendPage(VLWizardPageWnd* page, bool ownsPage)
{
    if (!page)
        return;
    // The page learns its wizard here, before any window of it exists.
    page->SetWizard(this);
    m_pages.push_back(VLWizardPageInfo{page, ownsPage});
}

VLWizardPageWnd* VLWizardPopupWnd::GetCurrentPage() const
{
    return GetPageAt(m_currentIndex);
}

VLWizardPageWnd* VLWizardPopupWnd::GetPageAt(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)].page;
}

int VLWizardPopupWnd::IndexOfPage(const VLWizardPageWnd* page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].page == page)
            return static_cast<int>(i);
    }
    return -1;
}

bool VLWizardPopupWnd::GoToPage(int target, bool focus)
{
    // A negative target or the current index is refused; a target past the end is let through and
    // finishes the wizard in the loop below.
    if (target < 0 || target == m_currentIndex)
        return false;

    // Only with a current page is anything left; on the first call, from OnCreate, there is none.
    if (VLWizardPageWnd* current = GetCurrentPage()) {
        bool forwards = target > m_currentIndex;
        if (!(forwards ? current->MayLeaveForwards() : current->MayLeaveBackwards()))
            return false;
        current->Show(false);
        current->OnDeactivate();
        // The leaving page takes itself out, and the indexes are fixed so the walk starts at the
        // right neighbour. With pages A B C, leaving B (index 1) forwards gives A C, current 0 and
        // target 1, which is C. Leaving B backwards gives target 0 with current still 1, so the
        // direction below stays backwards.
        if (current->RemoveAfterLeaving()) {
            int removed = m_currentIndex;
            if (m_pages[static_cast<size_t>(removed)].ownsPage)
                current->Destroy();  // deleted below, window first
            VLWizardPageInfo info = m_pages[static_cast<size_t>(removed)];
            m_pages.erase(m_pages.begin() + removed);
            if (info.ownsPage)
                delete info.page;
            else
                info.page->SetWizard(nullptr);
            if (forwards) {
                m_currentIndex = removed - 1;
                target = removed;
            } else {
                target = removed - 1;
            }
            // Removing page 0 while going back gives -1; the walk then starts at the page now at
            // index 0.
            if (target < 0)
                target = 0;
        }
    }

    // The direction is taken after any removal, and a page that refuses activation makes the walk
    // step on in it; previous is the index to return to when finishing leaves the frame running.
    const int direction = m_currentIndex < target ? 1 : -1;
    const int previous = m_currentIndex;
    for (;;) {
        m_currentIndex = target;
        // An index outside the list calls Finish, a virtual whose default ends the modal loop with
        // result 1.
        if (target < 0 || target >= GetPageCount()) {
            Finish();
            if (m_modalResult == kRunning) {
                // Only a frame hosted as a child keeps running; stay put.
                m_currentIndex = previous;
                return false;
            }
            return true;
        }
        VLWizardPageWnd* page = GetPageAt(target);
        // The window is made on the first visit only; a page whose window could not be created is
        // skipped like one that refuses.
        bool created = page->HasWindow() || page->CreatePage(m_hwnd, GetPageAreaRect());
        bool accepted = created && page->AcceptActivation();
        // Restarted for every page asked, shown or not, so the click guard counts from the latest
        // page change.
        m_pageTimer.Restart();
        if (accepted) {
            page->Move(GetPageAreaRect());
            page->Show(true);
            break;
        }
        target += direction;
    }

    // Chrome and focus are touched only while the frame still has a live window.
    if (m_hwnd && ::IsWindow(m_hwnd)) {
        UpdateChrome();
        if (focus)
            FocusPage();
    }
    return true;
}

bool VLWizardPopupWnd::TakesFocus(HWND control) const
{
    // Shown within the frame (the frame itself may still be hidden while
    // it is being built) and enabled.
    if (!control || !::IsWindowEnabled(control))
        return false;
    // Checks the WS_VISIBLE bit of each window up to the frame instead of IsWindowVisible, which
    // would also fail while the frame itself is hidden; a control outside the frame reaches a null
    // parent and is refused.
    for (HWND h = control; h != m_hwnd; h = ::GetParent(h)) {
        if (!h || !(::GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE))
            return false;
    }
    return true;
}

void VLWizardPopupWnd::FocusPage()
{
    // The page's first control; a page with none (the copy step) leaves the
    // focus on a button that takes it, and with both disabled on the frame
    // itself, where Escape still arrives. Never on a disabled or hidden
    // window: keys sent there would go nowhere.
    VLWizardPageWnd* page = GetCurrentPage();
    // With a null start, GetNextDlgTabItem gives the first tab stop in the page; IsChild then
    // rejects any result outside the page.
    HWND first = page ? ::GetNextDlgTabItem(page->GetHwnd(), nullptr, FALSE) : nullptr;
    if (first && ::IsChild(page->GetHwnd(), first) && TakesFocus(first))
        ::SetFocus(first);
    else if (TakesFocus(m_next.GetHwnd()))
        m_next.SetFocus();
    else if (TakesFocus(m_cancel.GetHwnd()))
        m_cancel.SetFocus();
    else
        ::SetFocus(m_hwnd);
}

void VLWizardPopupWnd::Back()
{
    VLWizardPageWnd* page = GetCurrentPage();
    // IsBackEnabled is asked again because this also runs for kCommandBack, which does not pass
    // through the disabled button.
    if (page && page->IsBackEnabled())
        GoToPage(m_currentIndex - 1, true);
}

void VLWizardPopupWnd::Next()
{
    VLWizardPageWnd* page = GetCurrentPage();
    if (page && page->IsNextEnabled())
        GoToPage(m_currentIndex + 1, true);
}

void VLWizardPopupWnd::Finish()
{
    EndModal(1);
}

void VLWizardPopupWnd::Cancel()
{
    if (VLWizardPageWnd* page = GetCurrentPage()) {
        // The page hears OnCancel and then OnDeactivate, as it would when left, before the frame
        // ends with 2 (Finish uses 1).
        page->OnCancel();
        page->OnDeactivate();
    }
    EndModal(2);
}

void VLWizardPopupWnd::BackClicked()
{
    // The second click of a double click arrives within kClickGuardMilliseconds of the page change
    // the first click caused, and is dropped.
    if (m_pageTimer.GetElapsedMilliseconds() < kClickGuardMilliseconds)
        return;
    Back();
}

void VLWizardPopupWnd::NextClicked()
{
    if (m_pageTimer.GetElapsedMilliseconds() < kClickGuardMilliseconds)
        return;
    Next();
}

void VLWizardPopupWnd::CancelClicked()
{
    // A disabled button still answers BM_CLICK and WM_COMMAND sent by other
    // programs (automation, accessibility tools): while the page says Cancel
    // is unavailable, a click that arrives anyway changes nothing.
    VLWizardPageWnd* page = GetCurrentPage();
    if (page && !page->IsCancelEnabled())
        return;
    Cancel();
}

void VLWizardPopupWnd::UpdateChrome()
{
    VLWizardPageWnd* page = GetCurrentPage();
    if (!page || !m_hwnd)
        return;
    m_back.SetText(VLMnemonic::Mark(page->GetBackButtonText()));
    m_back.Enable(page->IsBackEnabled());
    // Back is hidden altogether when the list has a single page.
    m_back.Show(GetPageCount() > 1);
    m_next.SetText(VLMnemonic::Mark(page->GetNextButtonText()));
    m_next.Enable(page->IsNextEnabled());
    m_cancel.Enable(page->IsCancelEnabled());
    m_buttonRow.Layout();
    // A button that had the focus and is now disabled would keep it and
    // swallow every key.
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hwnd, focus) && !TakesFocus(focus))
        FocusPage();

    m_windowTitle = page->GetWindowTitle();
    m_headerTitle = page->GetHeaderTitle();
    m_headerDescription = page->GetHeaderDescription();
    SetText(m_windowTitle);
    // The header shows the title in bold and, when there is one, the description on its own line
    // after a tab.
    VLString markup = VLString(L"<b>") + m_headerTitle + L"</b>";
    if (!m_headerDescription.IsEmpty())
        markup += VLString(L"\r\n\t") + m_headerDescription;
    m_header.SetMarkup(markup);
    ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

bool VLWizardPopupWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Only commands with notification code 0 are taken here. A button click also has code 0, but
    // it carries its control id (kIdBack and the rest), which none of the three codes match, so it
    // reaches the base and the button's own handler.
    if (msg == WM_COMMAND && HIWORD(wParam) == 0) {
        switch (LOWORD(wParam)) {
        case kCommandEnd:
            // The sender picks the modal result through lParam.
            EndModal(static_cast<int>(lParam));
            result = 0;
            return true;
        case kCommandBack:
            // Back and Next here skip the click guard that BackClicked and NextClicked apply.
            Back();
            result = 0;
            return true;
        case kCommandNext:
            Next();
            result = 0;
            return true;
        default:
            break;
        }
    }
    return VLPopupWnd::OnMessage(msg, wParam, lParam, result);
}
