/*
 * Draws a header band from a small markup: lines split at CR, LF or CRLF, leading tabs indent a
 * line, and <b>...</b> marks bold runs. SetMarkup and SetIcon only store the value and invalidate.
 * OnPaint parses the markup on every paint and fills the background from the skin's header look or
 * the system window colour. It then places the icon at the right and draws each line, wrapping
 * lines that have a single run. A skinned header ends with an optional one-unit line, and an
 * unskinned one with an etched bottom edge.
 */
#include "VLDialogHeaderCtrl.h"

#include "VLLayoutUnits.h"

bool VLDialogHeaderCtrl::Create(HWND parent, const RECT& rect, UINT id)
{
    CreateArgs args;
    args.className = L"VLDialogHeaderCtrl";
    args.parent = parent;
    args.rect = rect;
    args.id = id;
    args.backgroundColor = COLOR_WINDOW;
    return VLWnd::Create(args);
}

void VLDialogHeaderCtrl::SetMarkup(const VLString& markup)
{
    m_markup = markup;
    // The window text carries the markup too, so automation and screen
    // readers can read the header.
    if (m_hwnd)
        ::SetWindowTextW(m_hwnd, markup.GetString());
    Invalidate();
}

void VLDialogHeaderCtrl::SetIcon(HICON icon)
{
    m_icon = icon;
    Invalidate();
}

std::vector<VLDialogHeaderCtrl::Line> VLDialogHeaderCtrl::Parse(const VLString& markup)
{
    std::vector<Line> lines;
    Line line;
    Run run;
    bool bold = false;
    // Tabs count as indent only before the first other character. The bold flag is not reset at a
    // line break, so an open <b> carries on into the next line.
    bool atLineStart = true;
    auto flushRun = [&]() {
        // Empty runs are dropped, so a line holding only tags has no runs.
        if (!run.text.IsEmpty()) {
            run.bold = bold;
            line.runs.push_back(run);
        }
        run = Run();
    };
    int length = markup.GetLength();
    for (int i = 0; i < length;) {
        wchar_t c = markup[i];
        if (c == L'\r' || c == L'\n') {
            flushRun();
            lines.push_back(line);
            line = Line();
            atLineStart = true;
            i += (c == L'\r' && i + 1 < length && markup[i + 1] == L'\n') ? 2 : 1;
            continue;
        }
        if (c == L'\t' && atLineStart) {
            ++line.indent;
            ++i;
            continue;
        }
        atLineStart = false;
        if (c == L'<') {
            // Tags match case-insensitively; a '<' that starts neither tag is kept as text.
            VLString rest = markup.Mid(i, 4);
            if (rest.Left(3).CompareNoCase(L"<b>") == 0) {
                flushRun();
                bold = true;
                i += 3;
                continue;
            }
            if (rest.CompareNoCase(L"</b>") == 0) {
                flushRun();
                bold = false;
                i += 4;
                continue;
            }
        }
        run.text += c;
        ++i;
    }
    flushRun();
    // The last line is kept only if it has runs or indent, so a trailing line break adds no empty
    // line; an empty markup still gives one line.
    if (!line.runs.empty() || line.indent > 0 || lines.empty())
        lines.push_back(line);
    return lines;
}

std::vector<VLString> VLDialogHeaderCtrl::WrapText(HDC dc, const VLString& text, int width)
{
    std::vector<VLString> lines;
    VLString line;
    int length = text.GetLength();
    for (int i = 0; i < length;) {
        // The next word with the spaces before it.
        int end = i;
        while (end < length && text[end] == L' ')
            ++end;
        while (end < length && text[end] != L' ')
            ++end;
        // Greedy wrap: the next word, with its leading spaces, joins the line while the line fits.
        // A word wider than the width stays unbroken on a line of its own.
        VLString candidate = line + text.Mid(i, end - i);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, candidate.GetString(), candidate.GetLength(), &size);
        if (size.cx > width && !line.IsEmpty()) {
            lines.push_back(line);
            line = text.Mid(i, end - i);
            // A new line starts with the word, not with the spaces before it.
            line.TrimLeft();
        } else {
            line = candidate;
        }
        i = end;
    }
    // An empty text still yields one empty line.
    if (!line.IsEmpty() || lines.empty())
        lines.push_back(line);
    return lines;
}

void VLDialogHeaderCtrl::OnPaint(HDC dc, const RECT& client)
{
    using VLLayoutUnits::Scale;
    const VLSkin::PartLook* look = VLSkin::CurrentLook(VLSkin::Part::Header);
    if (look) {
        ::FillRect(dc, &client, look->brush);
        VLSkin::GetCurrent()->DrawHeaderImage(dc, client);
    } else {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    }

    RECT text = client;
    // Text margins are 16 units on the left, 8 at the top and 12 on the right, all scaled.
    text.left += Scale(16);
    text.top += Scale(8);
    text.right -= Scale(12);
    if (m_icon) {
        // A 32-unit icon sits 12 units from the right edge, centred vertically, and the text stops
        // 8 units short of it.
        int size = Scale(32);
        int x = client.right - Scale(12) - size;
        int y = client.top + (client.bottom - client.top - size) / 2;
        ::DrawIconEx(dc, x, y, m_icon, size, size, 0, nullptr, DI_NORMAL);
        text.right = x - Scale(8);
    }

    ::SetBkMode(dc, TRANSPARENT);
    const COLORREF textColor = look ? look->text : ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF titleColor = look ? look->title : textColor;
    ::SetTextColor(dc, textColor);
    HGDIOBJ oldFont = ::SelectObject(dc, VLLayoutUnits::GetFont());
    int y = text.top;
    for (const Line& line : Parse(m_markup)) {
        int x = text.left + line.indent * Scale(16);
        int lineHeight = 0;
        if (line.runs.size() == 1) {
            // One style: wrap within the band, so a long description is not cut.
            const Run& run = line.runs[0];
            ::SelectObject(dc, run.bold ? VLLayoutUnits::GetBoldFont() : VLLayoutUnits::GetFont());
            ::SetTextColor(dc, run.bold ? titleColor : textColor);
            // Wrapped here rather than by DrawText, so every wrapped line keeps
            // the line's indent.
            TEXTMETRICW tm{};
            ::GetTextMetricsW(dc, &tm);
            for (const VLString& part : WrapText(dc, run.text, text.right - x)) {
                RECT r{x, y + lineHeight, text.right, client.bottom};
                ::DrawTextW(dc, part.GetString(), part.GetLength(), &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
                lineHeight += tm.tmHeight;
            }
        } else {
            // Several runs share one row without wrapping. Each run starts where the previous
            // run's extent ends and is cut with an ellipsis at the right margin, and the row is as
            // tall as its tallest run.
            for (const Run& run : line.runs) {
                ::SelectObject(dc, run.bold ? VLLayoutUnits::GetBoldFont() : VLLayoutUnits::GetFont());
                ::SetTextColor(dc, run.bold ? titleColor : textColor);
                RECT r{x, y, text.right, client.bottom};
                int h = ::DrawTextW(dc, run.text.GetString(), run.text.GetLength(), &r,
                                    DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
                SIZE size{};
                ::GetTextExtentPoint32W(dc, run.text.GetString(), run.text.GetLength(), &size);
                x += size.cx;
                lineHeight = std::max(lineHeight, h);
            }
        }
        // An empty line still advances by the height of the font currently selected.
        if (lineHeight == 0) {
            TEXTMETRICW tm{};
            ::GetTextMetricsW(dc, &tm);
            lineHeight = tm.tmHeight;
        }
        y += lineHeight + Scale(2);
    }
    ::SelectObject(dc, oldFont);

    if (look) {
        if (look->hasLine) {
            // The line is one scaled unit tall, at the bottom of the band, in the look's line
            // colour.
            RECT line{client.left, client.bottom - Scale(1), client.right, client.bottom};
            VLUniqueGdiObject brush(::CreateSolidBrush(look->line));
            ::FillRect(dc, &line, static_cast<HBRUSH>(brush.Get()));
        }
        return;
    }
    RECT edge = client;
    ::DrawEdge(dc, &edge, EDGE_ETCHED, BF_BOTTOM);
}
