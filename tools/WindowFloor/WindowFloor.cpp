// The floor under Setup.exe's fixed cost and working set: a program with the
// same manifest and the same system libraries (windows and common controls,
// COM, the shell, GDI+) that shows one window with a progress bar for a given
// time and ends. Whatever it costs under the same Windows, any installer with
// a window pays too; the copy benchmark prints it beside Setup.exe's figures.
//   WindowFloor.exe [milliseconds shown, default 1000]
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>

#include <objidl.h>  // PROPID, which the lean Windows headers leave out
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace {

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        ::KillTimer(window, wParam);
        ::DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandTail, int)
{
    const UINT shownMs = commandTail && *commandTail ? static_cast<UINT>(std::wcstoul(commandTail, nullptr, 10)) : 1000;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
    wchar_t folder[MAX_PATH];
    ::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"VLWindowFloor";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, L"VLWindowFloor", L"Window floor", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                    CW_USEDEFAULT, CW_USEDEFAULT, 500, 380, nullptr, nullptr, instance, nullptr);
    ::CreateWindowExW(0, L"STATIC", L"Copying files...", WS_CHILD | WS_VISIBLE, 12, 12, 460, 20, window, nullptr,
                      instance, nullptr);
    HWND bar = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 12, 40, 460, 18, window, nullptr,
                                 instance, nullptr);
    ::CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 390, 300, 80, 26, window,
                      nullptr, instance, nullptr);
    ::SendMessageW(bar, PBM_SETPOS, 50, 0);
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::SetTimer(window, 1, shownMs, nullptr);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    Gdiplus::GdiplusShutdown(gdiplusToken);
    ::CoUninitialize();
    return 0;
}
