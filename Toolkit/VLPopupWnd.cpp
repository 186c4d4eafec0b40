/*
 * Base for the toolkit's top-level pop-ups. It creates a captioned window centred on the work
 * area, runs it modally with its own message loop, and follows DPI changes. m_modalResult is the
 * state they share: CreatePopup sets it running, EndModal and WM_DESTROY set an end value, and
 * RunModal loops until it changes. On WM_DPICHANGED the window moves to the suggested rectangle,
 * swaps the toolkit's fonts on all its descendants, remakes the skin icons at the new size and
 * calls OnDpiChanged so a derived class lays out again.
 */
#include "VLPopupWnd.h"

#include "VLLayoutUnits.h"
#include "VLLog.h"

namespace {

// The DPI reaches the enumeration callback through lParam, as a pointer to this struct.
struct FontChange {
    int dpi;
};

BOOL CALLBACK ChangeControlFont(HWND child, LPARAM lParam)
{
    const int dpi = reinterpret_cast<const FontChange*>(lParam)->dpi;
    // WM_GETFONT returns null for a control that uses the system font; MatchFont then returns null
    // and nothing changes.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0));
    // Only the toolkit's own fonts are swapped; a font a control chose
    // itself stays.
    if (HFONT scaled = VLLayoutUnits::MatchFont(font, dpi); scaled && scaled != font)
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(scaled), FALSE);
    // Returning TRUE continues the walk. EnumChildWindows also visits descendants, so controls
    // inside row windows are reached too.
    return TRUE;
}

}  // namespace

bool VLPopupWnd::CreatePopup(const VLString& title, int clientWidth, int clientHeight, HWND owner,
                             const wchar_t* className)
{
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
    // The requested client size is grown to the outer frame size for these styles, so the client
    // area comes out exactly as asked.
    RECT frame{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;

    // These values are used only if the work area cannot be read.
    RECT work{0, 0, 1024, 768};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The window is centred: with a work area 0..1920 and a 500-pixel window, left is 710. A
    // window larger than the work area is clamped to the work area's top-left below.
    int left = work.left + ((work.right - work.left) - width) / 2;
    int top = work.top + ((work.bottom - work.top) - height) / 2;

    m_modalResult = kRunning;
    // Records the layout DPI the content is sized for; ChangeDpi logs it as the old value.
    m_dpi = VLLayoutUnits::GetDpi();
    CreateArgs args;
    args.className = className;
    args.text = title;
    args.style = style;
    args.exStyle = exStyle;
    args.rect = RECT{left < work.left ? work.left : left, top < work.top ? work.top : top, 0, 0};
    args.rect.right = args.rect.left + width;
    args.rect.bottom = args.rect.top + height;
    args.parent = owner;
    if (!VLWnd::Create(args))
        return false;
    // Skin icons take precedence; SetWindowIcons later leaves them in place.
    if (const VLSkin* skin = VLSkin::GetCurrent()) {
        if (skin->GetLargeIcon())
            ::SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(skin->GetLargeIcon()));
        if (skin->GetSmallIcon())
            ::SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(skin->GetSmallIcon()));
    }
    return true;
}

void VLPopupWnd::SetWindowIcons(HICON large, HICON small)
{
    if (!m_hwnd)
        return;
    const VLSkin* skin = VLSkin::GetCurrent();
    // A given icon is used only when the skin has none of that size.
    if (large && !(skin && skin->GetLargeIcon()))
        ::SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    if (small && !(skin && skin->GetSmallIcon()))
        ::SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void VLPopupWnd::ChangeDpi(int dpi, const RECT& suggested)
{
    if (!m_hwnd || dpi <= 0)
        return;
    VLLog::WriteFormat(L"VLPopupWnd", L"DPI %d -> %d", m_dpi, dpi);
    m_dpi = dpi;
    // The layout DPI changes before SetWindowPos, so size handlers that run during the move
    // already scale for the new DPI.
    VLLayoutUnits::SetDpi(dpi);
    ::SetWindowPos(m_hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FontChange change{dpi};
    ::EnumChildWindows(m_hwnd, &ChangeControlFont, reinterpret_cast<LPARAM>(&change));
    if (const VLSkin* skin = VLSkin::GetCurrent(); skin && skin->GetLargeIcon()) {
        // Made at the new size from the skin's source, not stretched by the system.
        VLUniqueIcon largeIcon = skin->CreateWindowIcon(VLLayoutUnits::GetSystemMetric(SM_CXICON, dpi));
        VLUniqueIcon smallIcon = skin->CreateWindowIcon(VLLayoutUnits::GetSystemMetric(SM_CXSMICON, dpi));
        // The window lets go of the old icons before they are destroyed.
        if (largeIcon) {
            ::SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon.Get()));
            // The move assignment destroys the previous icon only after WM_SETICON has replaced it
            // in the window.
            m_skinLargeIcon = std::move(largeIcon);
        }
        if (smallIcon) {
            ::SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.Get()));
            m_skinSmallIcon = std::move(smallIcon);
        }
    }
    // Runs after the resize and the font swap, so the new layout measures with the new fonts; the
    // redraw then covers the frame and all children.
    OnDpiChanged(dpi);
    ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

int VLPopupWnd::RunModal()
{
    // Without a window this returns 2, the same result a close gives.
    if (!m_hwnd)
        return 2;
    HWND owner = ::GetWindow(m_hwnd, GW_OWNER);
    // The owner is disabled only if it was enabled, and re-enabled only then, so an owner that was
    // already disabled stays disabled.
    bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled)
        ::EnableWindow(owner, FALSE);
    ::ShowWindow(m_hwnd, SW_SHOW);
    ::SetForegroundWindow(m_hwnd);
    ::UpdateWindow(m_hwnd);

    MSG msg;
    while (m_modalResult == kRunning) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            break;
        // On WM_QUIT the quit is posted again so the outer loop also ends, and the run counts as
        // cancelled unless a result was already set.
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            if (m_modalResult == kRunning)
                m_modalResult = 2;
            break;
        }
        // IsDialogMessage supplies the keyboard rules: Tab, Enter (via DM_GETDEFID) and Escape (as
        // IDCANCEL).
        if (m_hwnd && ::IsDialogMessageW(m_hwnd, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The owner is re-enabled before this window is hidden, so activation can return to the owner.
    if (ownerWasEnabled)
        ::EnableWindow(owner, TRUE);
    if (m_hwnd)
        ::ShowWindow(m_hwnd, SW_HIDE);
    return m_modalResult;
}

void VLPopupWnd::EndModal(int result)
{
    // The result is set before the post, so the woken loop already sees it.
    m_modalResult = result;
    // Wakes GetMessage so the loop sees the result at once.
    if (m_hwnd)
        ::PostMessageW(m_hwnd, WM_NULL, 0, 0);
}

bool VLPopupWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case DM_GETDEFID:
        // Returning DC_HASDEFID in the high word makes the dialog manager send WM_COMMAND with
        // this id when Enter is pressed.
        if (UINT id = GetDefaultButtonId()) {
            result = MAKELRESULT(id, DC_HASDEFID);
            return true;
        }
        // With no default id, the message is still answered, with 0.
        result = 0;
        return true;
    case WM_ACTIVATE:
        // A box or another window took the activation: the control that had
        // the focus gets it back, as in a dialog, instead of the frame.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = ::GetFocus();
            // Only a focus inside this window is remembered.
            if (focus && ::IsChild(m_hwnd, focus))
                m_focusBeforeDeactivation = focus;
        } else if (HWND focus = m_focusBeforeDeactivation; focus && ::IsChild(m_hwnd, focus) &&
                                                          ::IsWindowEnabled(focus) && ::IsWindowVisible(focus)) {
            ::SetFocus(focus);
            result = 0;
            return true;
        }
        break;
    case WM_CLOSE:
        OnCloseRequest();
        result = 0;
        return true;
    case WM_COMMAND:
        // Escape through the dialog keyboard rules.
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
            OnCloseRequest();
            result = 0;
            return true;
        }
        break;
    case WM_DPICHANGED:
        // HIWORD(wParam) holds the new DPI, and lParam points to the system's suggested window
        // rectangle.
        if (lParam)
            ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        result = 0;
        return true;
    case WM_DESTROY:
        // If the window is destroyed while running, the loop ends with 2.
        if (m_modalResult == kRunning)
            m_modalResult = 2;
        break;
    default:
        break;
    }
    return VLWnd::OnMessage(msg, wParam, lParam, result);
}
