/*
 * Cuts a layout area into rectangles taken from its edges. Each Take call returns a full-width or
 * full-height band at one side of the remaining area. It then moves that side inward by the band
 * plus the spacing, clamped so the remaining area never turns inside out. Skip and Indent move the
 * top or left side without returning a band. The measure helpers use a screen device context with
 * the given font selected.
 */
#include "CLayoutHelper.h"

#include <algorithm>

CLayoutHelper::CLayoutHelper(const RECT& area, int spacing) noexcept
    : m_area(area),
      m_remaining(area),
      m_spacing(spacing)
{
}

RECT CLayoutHelper::TakeTop(int height) noexcept
{
    RECT r{m_remaining.left, m_remaining.top, m_remaining.right, m_remaining.top + height};
    // Example: with a remaining top of 0, a bottom of 100 and spacing 8, TakeTop(30) returns a
    // band from 0 to 30 and leaves the top at 38. The returned band itself is not clamped.
    m_remaining.top = std::min<LONG>(m_remaining.bottom, r.bottom + m_spacing);
    return r;
}

RECT CLayoutHelper::TakeBottom(int height) noexcept
{
    RECT r{m_remaining.left, m_remaining.bottom - height, m_remaining.right, m_remaining.bottom};
    m_remaining.bottom = std::max<LONG>(m_remaining.top, r.top - m_spacing);
    return r;
}

RECT CLayoutHelper::TakeLeft(int width) noexcept
{
    RECT r{m_remaining.left, m_remaining.top, m_remaining.left + width, m_remaining.bottom};
    m_remaining.left = std::min<LONG>(m_remaining.right, r.right + m_spacing);
    return r;
}

RECT CLayoutHelper::TakeRight(int width) noexcept
{
    RECT r{m_remaining.right - width, m_remaining.top, m_remaining.right, m_remaining.bottom};
    m_remaining.right = std::max<LONG>(m_remaining.left, r.left - m_spacing);
    return r;
}

void CLayoutHelper::Skip(int pixels) noexcept
{
    m_remaining.top = std::min<LONG>(m_remaining.bottom, m_remaining.top + pixels);
}

void CLayoutHelper::Indent(int pixels) noexcept
{
    m_remaining.left = std::min<LONG>(m_remaining.right, m_remaining.left + pixels);
}

int CLayoutHelper::MeasureTextHeight(const VLString& text, int width, HFONT font)
{
    HDC dc = ::GetDC(nullptr);
    // Without a screen DC the measured height is 0.
    if (!dc)
        return 0;
    HGDIOBJ old = ::SelectObject(dc, font);
    // An empty text is measured as one space, so it still gets one line's height; DT_CALCRECT only
    // measures and draws nothing.
    RECT r{0, 0, width, 0};
    ::DrawTextW(dc, text.IsEmpty() ? L" " : text.GetString(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return r.bottom - r.top;
}

int CLayoutHelper::MeasureTextWidth(const VLString& text, HFONT font)
{
    HDC dc = ::GetDC(nullptr);
    if (!dc)
        return 0;
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}
