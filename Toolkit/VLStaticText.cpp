/*
 * Creates a left-aligned label that shows ampersands as they are, optionally bold, and colours it
 * from the current skin's part or else from system colours.
 */
#include "VLStaticText.h"

#include "VLLayoutUnits.h"

bool VLStaticText::Create(const CreateArgs& args, bool bold)
{
    if (!CreateControl(L"STATIC", args, SS_LEFT | SS_NOPREFIX))
        return false;
    if (bold)
        ::SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(VLLayoutUnits::GetBoldFont()), FALSE);
    return true;
}

HBRUSH VLStaticText::OnCtlColor(HDC dc)
{
    if (const VLSkin::PartLook* look = GetSkinLook())
        return ApplySkinLook(dc, *look);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    return ::GetSysColorBrush(COLOR_BTNFACE);
}
