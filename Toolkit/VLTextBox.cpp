#include "VLTextBox.h"

#include <commctrl.h>

namespace {

// A multi-line edit asks the dialog keyboard rules for every key, so Tab
// would stay inside it and Enter would not reach the default button. The
// text box is read-only: it keeps the arrows and page keys for scrolling and
// gives Tab, Enter and Escape back to the window it sits in.
LRESULT CALLBACK TextBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    if (msg == WM_GETDLGCODE)
        return ::DefSubclassProc(hwnd, msg, wParam, lParam) & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
    if (msg == WM_NCDESTROY)
        ::RemoveWindowSubclass(hwnd, TextBoxProc, id);
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

bool VLEdit::Create(const CreateArgs& args)
{
    CreateArgs a = args;
    a.exStyle |= WS_EX_CLIENTEDGE;
    return CreateControl(L"EDIT", a, WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT);
}

bool VLTextBox::Create(const CreateArgs& args)
{
    CreateArgs a = args;
    a.exStyle |= WS_EX_CLIENTEDGE;
    a.text = NormaliseLineEnds(args.text);
    if (!CreateControl(L"EDIT", a, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL))
        return false;
    ::SetWindowSubclass(m_hwnd, TextBoxProc, 1, 0);
    return true;
}

void VLTextBox::SetContent(const VLString& text)
{
    SetText(NormaliseLineEnds(text));
}

HBRUSH VLTextBox::OnCtlColor(HDC dc)
{
    // Read-only edits ask with WM_CTLCOLORSTATIC and would come out grey; a
    // document to read stays on the window colour.
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    return ::GetSysColorBrush(COLOR_WINDOW);
}

VLString VLTextBox::NormaliseLineEnds(const VLString& text)
{
    VLString out;
    int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        wchar_t c = text[i];
        if (c == L'\r') {
            out += L"\r\n";
            if (i + 1 < length && text[i + 1] == L'\n')
                ++i;
        } else if (c == L'\n') {
            out += L"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}
