/*
 * Builds a fixed-size OK/Cancel pop-up around content that a derived class supplies. CreateFixed
 * sizes the client area before the window exists, from MeasureContent, the margins and the button
 * row. OnCreate then lays out the content and the row, creates both buttons inside the row and
 * wires them to EndModal. A DPI change runs LayOut again at the new scale.
 */
#include "VLFixedOkCancelPopupWnd.h"

#include "VLLayoutUnits.h"

using VLLayoutUnits::Scale;

bool VLFixedOkCancelPopupWnd::CreateFixed(const VLString& title, int widthUnits, const VLString& okText,
                                          const VLString& cancelText, HWND owner, const wchar_t* className)
{
    m_okText = okText;
    m_cancelText = cancelText;
    const int width = Scale(widthUnits);
    const int margin = Scale(kMarginUnits);
    // At 96 DPI, with content measuring 60 pixels, this is 12 + 60 + 12 + 39 = 123 pixels of
    // client height; the content is measured at the width less both margins.
    const int height =
        margin + MeasureContent(width - 2 * margin) + margin + Scale(VLPopupBottomButtonsWnd::GetRowHeightUnits());
    return CreatePopup(title, width, height, owner, className);
}

void VLFixedOkCancelPopupWnd::LayOut()
{
    RECT client;
    ::GetClientRect(m_hwnd, &client);
    const int rowHeight = Scale(VLPopupBottomButtonsWnd::GetRowHeightUnits());
    const int margin = Scale(kMarginUnits);
    // The content area stops one margin above the button row, so it never overlaps the row's top
    // line.
    CreateContent(RECT{client.left + margin, client.top + margin, client.right - margin,
                       client.bottom - rowHeight - margin});
    (void)m_buttonRow.Create(m_hwnd, RECT{0, client.bottom - rowHeight, client.right, client.bottom}, kIdButtonRow);
    m_buttonRow.Layout();
}

void VLFixedOkCancelPopupWnd::OnDpiChanged(int)
{
    LayOut();
}

void VLFixedOkCancelPopupWnd::OnCreate()
{
    LayOut();
    VLControl::CreateArgs args;
    args.parent = m_buttonRow.GetHwnd();
    args.id = kIdOk;
    args.text = m_okText;
    (void)m_ok.Create(args, true);
    args.id = kIdCancel;
    args.text = m_cancelText;
    (void)m_cancel.Create(args);
    m_buttonRow.AddButton(&m_ok, 0);
    m_buttonRow.AddButton(&m_cancel, 6);
    // EndModal only records the result and wakes the loop; RunModal returns it after the window is
    // hidden.
    m_ok.SetOnClick([this]() { EndModal(kResultOk); });
    m_cancel.SetOnClick([this]() { EndModal(kResultCancel); });
    m_ok.SetFocus();
}

bool VLFixedOkCancelPopupWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Enter: the dialog rules send the default id without a control, since
    // the buttons sit in the row window, not directly in this one.
    if (msg == WM_COMMAND && lParam == 0 && (LOWORD(wParam) == kIdOk || LOWORD(wParam) == kIdCancel)) {
        EndModal(LOWORD(wParam) == kIdOk ? kResultOk : kResultCancel);
        result = 0;
        return true;
    }
    return VLPopupWnd::OnMessage(msg, wParam, lParam, result);
}
