#include "MessageDialog.h"

#include "VLHandle.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct DialogArgs {
    const wchar_t* caption;
    const wchar_t* text;
    const wchar_t* const* buttons;
    int count;
    LOGFONTW baseFont;  // the message font at the system DPI
    int dpi = 96;       // the DPI the box is laid out for
    VLUniqueGdiObject font;
};

// Pixels at 96 DPI; scaled for the box's DPI.
constexpr int kMargin = 12;
constexpr int kGap = 8;
constexpr int kButtonHeight = 25;
constexpr int kMinButtonWidth = 80;
constexpr int kButtonPadding = 24;
constexpr int kMaxTextWidth = 460;

int SystemDpi()
{
    HDC screen = ::GetDC(nullptr);
    int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// The box's own DPI (per monitor where the system tells it).
int WindowDpi(HWND window)
{
    using GetDpiFn = UINT(WINAPI*)(HWND);
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    auto getDpi = user32 ? reinterpret_cast<GetDpiFn>(::GetProcAddress(user32, "GetDpiForWindow")) : nullptr;
    UINT dpi = getDpi ? getDpi(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

// The message font made for the box's DPI (never a font of another DPI
// stretched by the system).
void MakeFont(DialogArgs& args)
{
    LOGFONTW lf = args.baseFont;
    lf.lfHeight = ::MulDiv(lf.lfHeight, args.dpi, SystemDpi());
    args.font.Reset(::CreateFontIndirectW(&lf));
}

HFONT FontOf(const DialogArgs& args)
{
    return args.font ? static_cast<HFONT>(args.font.Get()) : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

SIZE MeasureText(HDC dc, const wchar_t* text, int maxWidth, bool wrap)
{
    RECT rc{0, 0, maxWidth, 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE);
    ::DrawTextW(dc, text, -1, &rc, flags);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void CreateControls(HWND dialog, const DialogArgs& args)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    ::CreateWindowExW(0, L"STATIC", args.text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(CMessageDialog::kTextId)), instance, nullptr);
    for (int i = 0; i < args.count; ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON);
        ::CreateWindowExW(0, L"BUTTON", args.buttons[i], style, 0, 0, 0, 0, dialog,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(CMessageDialog::kFirstButtonId + i)), instance,
                          nullptr);
    }
}

// Sizes and places the text and the buttons for the box's DPI and font, and
// the box around them: centred over its owner, or at `topLeft` (the place
// the system suggests after a change of DPI).
void LayOut(HWND dialog, const DialogArgs& args, const POINT* topLeft)
{
    auto px = [&args](int value) { return ::MulDiv(value, args.dpi, 96); };
    HFONT font = FontOf(args);
    HDC dc = ::GetDC(dialog);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    SIZE textSize = MeasureText(dc, args.text, px(kMaxTextWidth), true);
    std::vector<int> widths(args.count);
    int buttonsWidth = 0;
    for (int i = 0; i < args.count; ++i) {
        SIZE s = MeasureText(dc, args.buttons[i], px(1000), false);
        widths[i] = std::max<int>(px(kMinButtonWidth), s.cx + px(kButtonPadding));
        buttonsWidth += widths[i] + (i > 0 ? px(kGap) : 0);
    }
    // Tall enough for the font however the system rounds it.
    const int buttonHeight = std::max<int>(px(kButtonHeight), MeasureText(dc, L"Ag", 1000, false).cy + px(10));
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(dialog, dc);

    const int margin = px(kMargin);
    const int clientWidth = std::max<int>(textSize.cx, buttonsWidth) + 2 * margin;
    const int clientHeight = margin + textSize.cy + 2 * margin + buttonHeight + margin;

    HWND textWindow = ::GetDlgItem(dialog, CMessageDialog::kTextId);
    ::SendMessageW(textWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::MoveWindow(textWindow, margin, margin, textSize.cx, textSize.cy, TRUE);
    int x = clientWidth - margin - buttonsWidth;  // buttons on the right, in caption order
    const int y = clientHeight - margin - buttonHeight;
    for (int i = 0; i < args.count; ++i) {
        HWND button = ::GetDlgItem(dialog, CMessageDialog::kFirstButtonId + i);
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        ::MoveWindow(button, x, y, widths[i], buttonHeight, TRUE);
        x += widths[i] + px(kGap);
    }

    RECT frame{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (topLeft != nullptr) {
        ::SetWindowPos(dialog, nullptr, topLeft->x, topLeft->y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    RECT area{};
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    if (owner == nullptr || !::GetWindowRect(owner, &area))
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    ::SetWindowPos(dialog, HWND_TOP, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOZORDER);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* args = reinterpret_cast<DialogArgs*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        ::SetWindowTextW(dialog, args->caption);
        args->dpi = WindowDpi(dialog);
        MakeFont(*args);
        CreateControls(dialog, *args);
        LayOut(dialog, *args, nullptr);
        if (HWND first = ::GetDlgItem(dialog, CMessageDialog::kFirstButtonId))
            ::SetFocus(first);
        ::SetForegroundWindow(dialog);
        return FALSE;  // focus was set to the first button
    }
    case WM_DPICHANGED: {
        // Moved to a monitor of another DPI: a font made for it, everything
        // measured and placed again where the system suggests.
        auto* args = reinterpret_cast<DialogArgs*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        if (args == nullptr || suggested == nullptr || HIWORD(wParam) == 0)
            return FALSE;
        VLUniqueGdiObject oldFont = std::move(args->font);  // the controls let go of it first
        args->dpi = HIWORD(wParam);
        MakeFont(*args);
        const POINT topLeft{suggested->left, suggested->top};
        LayOut(dialog, *args, &topLeft);
        ::InvalidateRect(dialog, nullptr, TRUE);
        return TRUE;
    }
    case WM_COMMAND: {
        auto* args = reinterpret_cast<DialogArgs*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        const int id = LOWORD(wParam);
        if (id == IDCANCEL) {
            ::EndDialog(dialog, args->count - 1);  // Escape or the close box: the cancelling choice
            return TRUE;
        }
        if (id >= CMessageDialog::kFirstButtonId && id < CMessageDialog::kFirstButtonId + args->count) {
            ::EndDialog(dialog, id - CMessageDialog::kFirstButtonId);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CLOSE: {
        auto* args = reinterpret_cast<DialogArgs*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        ::EndDialog(dialog, args->count - 1);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// An empty dialog template: the controls are made at WM_INITDIALOG, when
// their sizes can be measured in the dialog's font.
std::vector<WORD> BuildTemplate()
{
    std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(t.data());
    header->style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    header->dwExtendedStyle = WS_EX_DLGMODALFRAME;
    header->cdit = 0;
    header->cx = 200;
    header->cy = 80;
    t.push_back(0);  // no menu
    t.push_back(0);  // standard dialog class
    t.push_back(0);  // caption set at WM_INITDIALOG
    t.push_back(8);  // point size
    for (const wchar_t* face = L"MS Shell Dlg"; *face; ++face)
        t.push_back(static_cast<WORD>(*face));
    t.push_back(0);
    return t;
}

}  // namespace

int CMessageDialog::Show(HWND owner, const wchar_t* caption, const wchar_t* text, const wchar_t* const* buttons,
                         int count)
{
    if (buttons == nullptr || count < 1 || count > kMaxButtons)
        return -1;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    DialogArgs args{caption != nullptr ? caption : L"", text != nullptr ? text : L"", buttons, count,
                    metrics.lfMessageFont};
    std::vector<WORD> dialogTemplate = BuildTemplate();
    HINSTANCE instance = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&DialogProc), &instance);
    INT_PTR result = ::DialogBoxIndirectParamW(instance, reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()), owner,
                                               DialogProc, reinterpret_cast<LPARAM>(&args));
    return result < 0 ? -1 : static_cast<int>(result);
}
