/*
 * Push buttons, check boxes and radio buttons built on the system BUTTON class. BN_CLICKED reaches
 * the click callback through OnCommand and Click. Check boxes and radio buttons take the current
 * skin's colours in OnCtlColor and drop visual styles when a skin look applies at creation; push
 * buttons keep the system look. Check state is read and set with BM_GETCHECK and BM_SETCHECK.
 */
#include "VLButton.h"

#include <uxtheme.h>

bool VLButton::Create(const CreateArgs& args, bool isDefault)
{
    return CreateControl(L"BUTTON", args, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
}

void VLButton::Click()
{
    if (m_onClick)
        m_onClick();
}

void VLButton::OnCommand(WORD notifyCode)
{
    if (notifyCode == BN_CLICKED)
        Click();
}

bool VLButton::IsCheckOrRadio() const
{
    if (!m_hwnd)
        return false;
    switch (::GetWindowLongW(m_hwnd, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

HBRUSH VLButton::OnCtlColor(HDC dc)
{
    // Push buttons get null, which leaves their colours to the parent's default handling.
    const VLSkin::PartLook* look = IsCheckOrRadio() ? GetSkinLook() : nullptr;
    return look ? ApplySkinLook(dc, *look) : nullptr;
}

void VLButton::FollowSkinColors()
{
    // Empty theme names turn visual styles off for this one window.
    if (GetSkinLook())
        ::SetWindowTheme(m_hwnd, L"", L"");
}

bool VLCheckBox::Create(const CreateArgs& args)
{
    if (!CreateControl(L"BUTTON", args, WS_TABSTOP | BS_AUTOCHECKBOX))
        return false;
    FollowSkinColors();
    return true;
}

bool VLCheckBox::IsChecked() const
{
    return m_hwnd && ::SendMessageW(m_hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void VLCheckBox::SetChecked(bool checked)
{
    if (m_hwnd)
        ::SendMessageW(m_hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool VLRadioButton::Create(const CreateArgs& args, bool firstOfGroup)
{
    if (!CreateControl(L"BUTTON", args, BS_AUTORADIOBUTTON | (firstOfGroup ? (WS_GROUP | WS_TABSTOP) : 0)))
        return false;
    FollowSkinColors();
    return true;
}

bool VLRadioButton::IsChecked() const
{
    return m_hwnd && ::SendMessageW(m_hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void VLRadioButton::SetChecked(bool checked)
{
    if (!m_hwnd)
        return;
    if (!checked) {
        ::SendMessageW(m_hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
        return;
    }
    // Checking one button of a group clears the others, as a click would.
    HWND parent = ::GetParent(m_hwnd);
    HWND first = m_hwnd;
    // Walks back to the group start: the nearest preceding sibling with WS_GROUP, or the first
    // sibling when none has that style.
    while (!(::GetWindowLongW(first, GWL_STYLE) & WS_GROUP)) {
        HWND prev = ::GetWindow(first, GW_HWNDPREV);
        if (!prev)
            break;
        first = prev;
    }
    // Then walks forward until the next group start, checking this button and clearing the other
    // radio buttons of the same parent.
    for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h != first && (::GetWindowLongW(h, GWL_STYLE) & WS_GROUP))
            break;
        if (::GetParent(h) == parent && (::SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            ::SendMessageW(h, BM_SETCHECK, h == m_hwnd ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}
