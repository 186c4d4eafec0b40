/*
 * Registers each window class once per process and routes its messages to the VLWnd object behind
 * the window. Create passes the object as the creation parameter; WindowProc stores it in
 * GWLP_USERDATA at WM_NCCREATE and clears it at WM_NCDESTROY. FromHwnd reads that pointer back
 * only for windows whose class is in the registered set. OnMessage handles creation, timers,
 * sizing, painting and closing, and sends child notifications and colour requests to their
 * VLControl objects. Backgrounds are painted with the current skin, taking the part from the
 * nearest toolkit ancestor unless a window overrides GetSkinPart.
 */
#include "VLWnd.h"

#include <set>
#include <string>

#include "VLControl.h"
#include "VLLayoutUnits.h"

namespace {

std::set<std::wstring>& RegisteredClasses()
{
    // The names of every class this module registered; FromHwnd and UnregisterClasses read it.
    static std::set<std::wstring> names;
    return names;
}

bool EnsureClass(const std::wstring& name, int color, WNDPROC proc)
{
    if (RegisteredClasses().count(name))
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A colour index of -1 leaves the class without a background brush, so an erase left to the
    // default procedure paints nothing.
    wc.hbrBackground = color >= 0 ? ::GetSysColorBrush(color) : nullptr;
    wc.lpszClassName = name.c_str();
    // A class already registered without being in the set counts as success and is recorded, so
    // the next call returns early.
    if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    RegisteredClasses().insert(name);
    return true;
}

}  // namespace

VLWnd::~VLWnd()
{
    Destroy();
}

bool VLWnd::Create(const CreateArgs& args)
{
    if (m_hwnd) {
        // A child made by a layout that runs again (after a DPI change) is
        // placed again; a top-level window is created once.
        if (!(args.style & WS_CHILD) || !::IsWindow(m_hwnd))
            return false;
        Move(args.rect);
        return true;
    }
    // A class is registered with the background of its first window; every
    // window of one class paints the same.
    std::wstring className = args.className;
    if (!EnsureClass(className, args.backgroundColor, &VLWnd::WindowProc))
        return false;
    // For a child window the menu argument carries its control id.
    HMENU menuOrId = (args.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(args.id)) : nullptr;
    // this is passed as the creation parameter; WindowProc stores it at WM_NCCREATE, so m_hwnd is
    // set before CreateWindowExW returns.
    HWND hwnd = ::CreateWindowExW(args.exStyle, className.c_str(), args.text.GetString(), args.style, args.rect.left,
                                  args.rect.top, args.rect.right - args.rect.left, args.rect.bottom - args.rect.top,
                                  args.parent, menuOrId, ::GetModuleHandleW(nullptr), this);
    if (!hwnd) {
        // WM_NCCREATE may have stored the handle before creation failed; the object is left
        // without one.
        m_hwnd = nullptr;
        return false;
    }
    return true;
}

void VLWnd::Destroy()
{
    if (m_hwnd && ::IsWindow(m_hwnd))
        ::DestroyWindow(m_hwnd);
    // Cleared even when the window was already gone, so a second Destroy does nothing.
    m_hwnd = nullptr;
}

bool VLWnd::SetTimer(UINT_PTR id, UINT milliseconds)
{
    return m_hwnd && ::SetTimer(m_hwnd, id, milliseconds, nullptr) != 0;
}

void VLWnd::KillTimer(UINT_PTR id)
{
    if (m_hwnd)
        ::KillTimer(m_hwnd, id);
}

VLWnd* VLWnd::FromHwnd(HWND hwnd) noexcept
{
    if (!hwnd)
        return nullptr;
    wchar_t className[64] = {};
    ::GetClassNameW(hwnd, className, 64);
    // Only windows of the toolkit's classes carry a VLWnd in GWLP_USERDATA; other windows may
    // store anything there.
    if (!RegisteredClasses().count(className))
        return nullptr;
    return reinterpret_cast<VLWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void VLWnd::UnregisterClasses() noexcept
{
    for (const std::wstring& name : RegisteredClasses())
        ::UnregisterClassW(name.c_str(), ::GetModuleHandleW(nullptr));
    // The system does not unregister a class that still has windows, yet the set is emptied either
    // way.
    RegisteredClasses().clear();
}

VLSkin::Part VLWnd::GetSkinPart() const
{
    HWND parent = m_hwnd ? ::GetAncestor(m_hwnd, GA_PARENT) : nullptr;
    // A top-level window's parent is the desktop, so it gets None unless it overrides this.
    return parent && parent != ::GetDesktopWindow() ? SkinPartOf(parent) : VLSkin::Part::None;
}

VLSkin::Part VLWnd::SkinPartOf(HWND hwnd) noexcept
{
    for (HWND h = hwnd; h && h != ::GetDesktopWindow(); h = ::GetAncestor(h, GA_PARENT)) {
        // The first toolkit window found answers through its own GetSkinPart, which by default
        // asks its parent in turn; an override such as the tree report control's None ends the
        // walk.
        if (VLWnd* window = FromHwnd(h))
            return window->GetSkinPart();
    }
    return VLSkin::Part::None;
}

bool VLWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_ERASEBKGND:
        // Without a skin the class background stays (the system's look).
        if (const VLSkin::PartLook* look = VLSkin::GetCurrent() ? VLSkin::CurrentLook(GetSkinPart()) : nullptr) {
            RECT client;
            ::GetClientRect(m_hwnd, &client);
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, look->brush);
            // Result 1 tells the system the background is erased; returning false lets the default
            // procedure fill it with the class brush.
            result = 1;
            return true;
        }
        return false;
    case WM_CREATE:
        OnCreate();
        result = 0;
        return true;
    case WM_TIMER:
        OnTimer(wParam);
        result = 0;
        return true;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        result = 0;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hwnd, &ps);
        RECT client;
        ::GetClientRect(m_hwnd, &client);
        OnPaint(dc, client);
        ::EndPaint(m_hwnd, &ps);
        result = 0;
        return true;
    }
    case WM_COMMAND:
        // A nonzero lParam marks a notification from a control; commands without one are left
        // unhandled here.
        if (lParam) {
            if (VLControl* control = VLControl::FromHwnd(reinterpret_cast<HWND>(lParam))) {
                control->OnCommand(HIWORD(wParam));
                result = 0;
                return true;
            }
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        if (VLControl* control = VLControl::FromHwnd(reinterpret_cast<HWND>(lParam))) {
            // A null brush from the control keeps the default colours.
            if (HBRUSH brush = control->OnCtlColor(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    case WM_CLOSE:
        // A multi-line edit sends WM_CLOSE to its parent on Escape; a child
        // window must not be destroyed by it. The top-level window decides.
        if (::GetWindowLongW(m_hwnd, GWL_STYLE) & WS_CHILD) {
            if (HWND root = ::GetAncestor(m_hwnd, GA_ROOT); root && root != m_hwnd)
                ::PostMessageW(root, WM_CLOSE, 0, 0);
            result = 0;
            return true;
        }
        return false;
    case WM_DESTROY:
        OnDestroy();
        // Returns false so the default procedure also sees WM_DESTROY.
        return false;
    default:
        return false;
    }
}

LRESULT CALLBACK VLWnd::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    VLWnd* self = nullptr;
    // Messages that come before WM_NCCREATE find no object and go to the default procedure.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<VLWnd*>(cs->lpCreateParams);
        if (self) {
            self->m_hwnd = hwnd;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<VLWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);

    LRESULT result = 0;
    bool handled = false;
    try {
        handled = self->OnMessage(msg, wParam, lParam, result);
    } catch (...) {
        // A handler that failed (out of memory) leaves the message to the
        // default procedure rather than unwinding into the system.
        handled = false;
    }
    // The pointer is cleared after OnMessage, so the handler still sees m_hwnd during
    // WM_NCDESTROY; any later message finds no object.
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hwnd = nullptr;
    }
    return handled ? result : ::DefWindowProcW(hwnd, msg, wParam, lParam);
}
