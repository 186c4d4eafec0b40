// Checks that test programs run on a real Windows API with a display: a real
// top-level window is created, painted and destroyed through the message loop.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Counts the WM_PAINT messages the probe window has handled; the window procedure is a plain
// function, so the count sits at namespace scope where the test loop can poll it.
int g_paintCount = 0;

// Paint handling calls BeginPaint and EndPaint before counting: that pair validates the update
// region, and without it Windows would keep the window invalid and keep sending WM_PAINT.
LRESULT CALLBACK ProbeWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        ++g_paintCount;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

TEST(Harness, RealWindowIsCreatedShownAndPainted)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VLHarnessProbe";
    ASSERT_NE(RegisterClassW(&wc), 0);

    HWND hwnd = CreateWindowExW(0, L"VLHarnessProbe", L"Probe", WS_OVERLAPPEDWINDOW, 10, 10, 320, 200, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    // UpdateWindow may already send WM_PAINT straight to the window procedure, and in that case
    // the polling loop below never runs.
    UpdateWindow(hwnd);

    MSG msg;
    // The loop polls for up to 2000 ms instead of blocking in GetMessage, so a window that never
    // paints fails the expectation rather than hanging the test.
    DWORD until = GetTickCount() + 2000;
    while (g_paintCount == 0 && GetTickCount() < until) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(10);
    }
    EXPECT_GT(g_paintCount, 0);
    EXPECT_TRUE(IsWindowVisible(hwnd));

    RECT rc{};
    ASSERT_TRUE(GetClientRect(hwnd, &rc));
    EXPECT_GT(rc.right, 0);
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(Harness, PrivatePrefixRegistryIsWritable)
{
    HKEY key = nullptr;
    // The test key is created under HKEY_LOCAL_MACHINE with full access and deleted at the end, so
    // a later run starts with no leftover key or value.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\VLHarnessProbe", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    DWORD v = 7;
    EXPECT_EQ(RegSetValueExW(key, L"Probe", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v), ERROR_SUCCESS);
    // The handle is closed before the key is deleted; the key holds only a value and no subkeys,
    // which RegDeleteKeyW requires.
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\VLHarnessProbe"), ERROR_SUCCESS);
}
