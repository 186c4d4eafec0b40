/*
 * Keeps the process's DPI state in file globals and turns layout units into pixels. GetDpi prefers
 * the test override, then the layout DPI a window set, then the system DPI read once from the
 * screen. The fonts are made on first use for each DPI and cached for the process's life;
 * MatchFont maps a cached font of one DPI to the same weight at another. The newer user32
 * functions are looked up at run time, with a fallback where the system lacks them.
 */
#include "VLLayoutUnits.h"

#include <vector>

#include "VLHandle.h"

namespace {

// For all three, 0 means not read yet or not set.
int g_systemDpi = 0;
int g_layoutDpi = 0;
int g_testDpi = 0;

struct DpiFonts {
    int dpi = 0;
    VLUniqueGdiObject normal;
    VLUniqueGdiObject bold;
};

// One pair per DPI met: a handful at most (the monitors' DPIs).
std::vector<DpiFonts>& Fonts()
{
    static std::vector<DpiFonts> fonts;
    return fonts;
}

const DpiFonts& FontsFor(int dpi)
{
    for (const DpiFonts& f : Fonts()) {
        if (f.dpi == dpi)
            return f;
    }
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    LOGFONTW lf{};
    // When the metrics cannot be read, the font is the Tahoma face in an otherwise zeroed LOGFONT.
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
        lf = ncm.lfMessageFont;
    else
        ::lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
    // Nine points whatever the system's message size, so the layout's units
    // and the text grow together.
    lf.lfHeight = -::MulDiv(9, dpi, 72);
    lf.lfWidth = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = CLEARTYPE_QUALITY;
    DpiFonts f;
    f.dpi = dpi;
    f.normal.Reset(::CreateFontIndirectW(&lf));
    lf.lfWeight = FW_BOLD;
    f.bold.Reset(::CreateFontIndirectW(&lf));
    // The cache owns both handles from here on and never deletes them, so a window can keep a font
    // of a DPI it has left.
    Fonts().push_back(std::move(f));
    return Fonts().back();
}

template <typename Fn>
Fn User32Function(const char* name)
{
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    // The result is null when user32 is not loaded or the export is missing; callers treat null as
    // "the system lacks it".
    return user32 ? reinterpret_cast<Fn>(::GetProcAddress(user32, name)) : nullptr;
}

}  // namespace

namespace VLLayoutUnits {

void EnableDpiAwareness() noexcept
{
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 (-4), then SYSTEM_AWARE (-2)
    // for systems before version 2. Fails harmlessly when the manifest has
    // set the awareness already.
    if (auto setContext = User32Function<SetContextFn>("SetProcessDpiAwarenessContext")) {
        // Version 2 is tried first, and the first context that succeeds returns.
        // SetProcessDPIAware is reached only when both contexts fail or the function is absent.
        for (INT_PTR context : {INT_PTR{-4}, INT_PTR{-2}}) {
            if (setContext(reinterpret_cast<HANDLE>(context)))
                return;
        }
    }
    using SetAwareFn = BOOL(WINAPI*)();
    if (auto setAware = User32Function<SetAwareFn>("SetProcessDPIAware"))
        setAware();
}

int GetSystemDpi() noexcept
{
    if (g_systemDpi == 0) {
        HDC screen = ::GetDC(nullptr);
        // The value is 96 when no screen DC is available or the device reports a non-positive
        // value.
        g_systemDpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen)
            ::ReleaseDC(nullptr, screen);
        if (g_systemDpi <= 0)
            g_systemDpi = 96;
    }
    return g_systemDpi;
}

int GetDpiForWindow(HWND hwnd) noexcept
{
    using GetDpiFn = UINT(WINAPI*)(HWND);
    static const GetDpiFn getDpi = User32Function<GetDpiFn>("GetDpiForWindow");
    UINT dpi = hwnd && getDpi ? getDpi(hwnd) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : GetSystemDpi();
}

int GetSystemMetric(int index, int dpi) noexcept
{
    using GetMetricFn = int(WINAPI*)(int, UINT);
    static const GetMetricFn getMetric = User32Function<GetMetricFn>("GetSystemMetricsForDpi");
    if (getMetric) {
        // A non-positive answer falls through to scaling. For example, SM_CXICON of 32 at a system
        // DPI of 96, asked for at 144, gives MulDiv(32, 144, 96) = 48.
        if (int value = getMetric(index, static_cast<UINT>(dpi)); value > 0)
            return value;
    }
    return ::MulDiv(::GetSystemMetrics(index), dpi, GetSystemDpi());
}

int GetDpi() noexcept
{
    if (g_testDpi > 0)
        return g_testDpi;
    return g_layoutDpi > 0 ? g_layoutDpi : GetSystemDpi();
}

void SetDpi(int dpi) noexcept
{
    // Negative values clamp to 0, which GetDpi reads as "use the system DPI".
    g_layoutDpi = dpi > 0 ? dpi : 0;
}

int Scale(int units) noexcept
{
    return Scale(units, GetDpi());
}

int Scale(int units, int dpi) noexcept
{
    // MulDiv rounds to nearest: 12 units at 120 DPI give 15 pixels, and 23 units at 144 DPI give
    // 34.5, rounded to 35.
    return ::MulDiv(units, dpi, 96);
}

void SetDpiForTesting(int dpi) noexcept
{
    g_testDpi = dpi;
}

HFONT GetFont() noexcept
{
    return GetFont(GetDpi());
}

HFONT GetBoldFont() noexcept
{
    return GetBoldFont(GetDpi());
}

HFONT GetFont(int dpi) noexcept
{
    // The first call for a DPI creates both its fonts.
    return static_cast<HFONT>(FontsFor(dpi).normal.Get());
}

HFONT GetBoldFont(int dpi) noexcept
{
    return static_cast<HFONT>(FontsFor(dpi).bold.Get());
}

HFONT MatchFont(HFONT font, int dpi) noexcept
{
    if (!font)
        return nullptr;
    // Every cached DPI is searched, so a font from any DPI the process has met is recognised.
    for (const DpiFonts& f : Fonts()) {
        if (f.normal.Get() == font)
            return GetFont(dpi);
        if (f.bold.Get() == font)
            return GetBoldFont(dpi);
    }
    return nullptr;
}

}  // namespace VLLayoutUnits
