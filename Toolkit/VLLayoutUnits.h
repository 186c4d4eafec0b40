#pragma once
// Layout units: one unit is one pixel at 96 DPI. Every toolkit window sizes
// its controls in units and converts them here, so the same layout reads
// right at 96, 120, 144 DPI and above.
//
// The process is per-monitor DPI aware: a top-level window learns its own DPI
// (GetDpiForWindow) and makes it the layout DPI while it lays out; when it
// moves to a monitor of another DPI (WM_DPICHANGED) it sets the new DPI and
// lays out again. Only one top-level toolkit window is on screen at a time,
// so one layout DPI for the process is the DPI of that window.

#include <windows.h>

namespace VLLayoutUnits {

// Declares the process per-monitor DPI aware (version 2 where the system has
// it, system aware otherwise; looked up at run time). The program manifest
// says the same; this covers programs without one (test executables). Call
// before the first window is created.
void EnableDpiAwareness() noexcept;

// The DPI the layout is scaled for: the one SetDpi gave, else the system DPI.
int GetDpi() noexcept;
// Makes `dpi` the layout DPI (a top-level window's own DPI); 0 returns to the
// system DPI.
void SetDpi(int dpi) noexcept;

// The system DPI (read once).
int GetSystemDpi() noexcept;
// The DPI of a window (GetDpiForWindow where the system has it); the system
// DPI when the system cannot tell.
int GetDpiForWindow(HWND hwnd) noexcept;

// A system metric (SM_CXICON, SM_CXSMICON ...) at `dpi`: GetSystemMetricsForDpi
// where the system has it, the system DPI's value scaled otherwise.
int GetSystemMetric(int index, int dpi) noexcept;

// Units to pixels, rounded to nearest: at the layout DPI, or at `dpi`.
int Scale(int units) noexcept;
int Scale(int units, int dpi) noexcept;

// Overrides the DPI used by Scale; 0 returns to the system value. For tests
// of the layout rules only.
void SetDpiForTesting(int dpi) noexcept;

// The user-interface font (the system message font face at 9 points), in
// normal and bold weight: for the layout DPI, or for `dpi`. Owned by the
// toolkit and kept for the process's life (a window may still hold the font
// of a DPI it left); never delete.
HFONT GetFont() noexcept;
HFONT GetBoldFont() noexcept;
HFONT GetFont(int dpi) noexcept;
HFONT GetBoldFont(int dpi) noexcept;
// The toolkit font for `dpi` of the same weight as `font`, when `font` is one
// of the toolkit's fonts (of any DPI); null for any other font.
HFONT MatchFont(HFONT font, int dpi) noexcept;

}  // namespace VLLayoutUnits
