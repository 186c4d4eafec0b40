#include "VLControl.h"

#include "VLLayoutUnits.h"
#include "VLWnd.h"

namespace {
const wchar_t kObjectProp[] = L"VLControlObject";
}

VLControl::~VLControl()
{
    // The parent may already have destroyed the window, and the handle value
    // may be reused; only a window that still carries this object is ours.
    if (m_hwnd && ::IsWindow(m_hwnd) && ::GetPropW(m_hwnd, kObjectProp) == this) {
        ::RemovePropW(m_hwnd, kObjectProp);
        ::DestroyWindow(m_hwnd);
    }
    m_hwnd = nullptr;
}

VLControl* VLControl::FromHwnd(HWND hwnd) noexcept
{
    if (!hwnd)
        return nullptr;
    return static_cast<VLControl*>(::GetPropW(hwnd, kObjectProp));
}

bool VLControl::CreateControl(const wchar_t* className, const CreateArgs& args, DWORD typeStyle)
{
    if (m_hwnd && ::IsWindow(m_hwnd)) {
        // A layout that runs again (after a DPI change) places the control
        // it made the first time, in the toolkit font of the layout's DPI and
        // the weight it had; its text and state stay.
        HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hwnd, WM_GETFONT, 0, 0));
        if (HFONT scaled = VLLayoutUnits::MatchFont(font, VLLayoutUnits::GetDpi()); scaled && scaled != font)
            ::SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(scaled), FALSE);
        Move(args.rect);
        return true;
    }
    HWND hwnd = ::CreateWindowExW(
        args.exStyle, className, args.text.GetString(), WS_CHILD | WS_VISIBLE | typeStyle | args.style, args.rect.left,
        args.rect.top, args.rect.right - args.rect.left, args.rect.bottom - args.rect.top, args.parent,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(args.id)), ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd)
        return false;
    ::SetPropW(hwnd, kObjectProp, this);
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(VLLayoutUnits::GetFont()), FALSE);
    m_hwnd = hwnd;
    return true;
}

const VLSkin::PartLook* VLControl::GetSkinLook() const
{
    HWND parent = m_hwnd && VLSkin::GetCurrent() ? ::GetParent(m_hwnd) : nullptr;
    return parent ? VLSkin::CurrentLook(VLWnd::SkinPartOf(parent)) : nullptr;
}

HBRUSH VLControl::ApplySkinLook(HDC dc, const VLSkin::PartLook& look)
{
    ::SetBkMode(dc, TRANSPARENT);
    ::SetBkColor(dc, look.background);
    ::SetTextColor(dc, look.text);
    return look.brush;
}
