/*
 * A custom-drawn, scrollable list of check-box rows: each group is a header row followed by its
 * item rows, numbered straight through all groups, and GetRowItem and GetItemRow map between a row
 * and a (group, item) pair with item -1 for a header. m_topRow is the first visible row and
 * m_focusRow the keyboard focus; ScrollTo, UpdateScrollBar and SetFocusRow keep them in range.
 * OnMessage routes keyboard, wheel, scroll-bar and mouse input to handlers, and a click toggles
 * only when press and release hit the same row's box or label. ToggleRow reports user changes
 * through m_onCheckChanged.
 */
#include "VLTreeReportCtrl.h"

#include <windowsx.h>

#include <algorithm>

#include "CLayoutHelper.h"
#include "VLLayoutUnits.h"

namespace {

using VLLayoutUnits::Scale;

// Layout in units (pixels at 96 DPI).
constexpr int kMarginUnits = 4;      // left of a header's box
// At 96 DPI a header's box starts 4 pixels in and an item's box 22 pixels in.
constexpr int kIndentUnits = 18;     // an item's box right of its header's
constexpr int kBoxUnits = 13;        // the check box's side
constexpr int kBoxGapUnits = 3;      // between the box and the highlight
constexpr int kLabelPadUnits = 2;    // inside the highlight, around the text
constexpr int kRowPaddingUnits = 4;  // added to the text height

// LabelRect measures and DrawRow draws through this one choice, so the highlight always fits the
// font the text is drawn in.
HFONT RowFont(bool header)
{
    return header ? VLLayoutUnits::GetBoldFont() : VLLayoutUnits::GetFont();
}

}  // namespace

bool VLTreeReportCtrl::Create(HWND parent, const RECT& rect, UINT id)
{
    CreateArgs args;
    args.className = L"VLTreeReportCtrl";
    args.parent = parent;
    args.rect = rect;
    args.id = id;
    // WS_TABSTOP lets dialog Tab navigation reach the control; WS_VSCROLL gives the bar
    // UpdateScrollBar fills.
    args.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL;
    args.exStyle = WS_EX_CLIENTEDGE;
    args.backgroundColor = COLOR_WINDOW;
    return VLWnd::Create(args);
}

int VLTreeReportCtrl::AddGroup(const VLString& text)
{
    m_groups.push_back(Group{text, {}});
    // A new group lands after every row, so an existing focus row keeps its number; only a control
    // without a focus row gets row 0, the new header.
    if (m_focusRow < 0)
        m_focusRow = 0;
    UpdateScrollBar();
    Invalidate();
    // The group's index, which AddItem and the getters take.
    return GetGroupCount() - 1;
}

int VLTreeReportCtrl::AddItem(int group, const VLString& text, bool checked)
{
    if (group < 0 || group >= GetGroupCount())
        return -1;
    std::vector<Item>& items = m_groups[group].items;
    items.push_back(Item{text, checked});
    // The focus stays on the row it was on, which moves down when the new
    // item lands above it.
    int row = GetItemRow(group, static_cast<int>(items.size()) - 1);
    // Example: group A with 2 items, then B; focus on B's header, row 3. A new item in A takes row
    // 3, so the focus moves to 4, still B's header.
    if (row <= m_focusRow)
        ++m_focusRow;
    UpdateScrollBar();
    Invalidate();
    return static_cast<int>(items.size()) - 1;
}

void VLTreeReportCtrl::Clear()
{
    m_groups.clear();
    // -1 means no focus row until the next AddGroup; clearing m_pressedRow drops any click in
    // progress.
    m_focusRow = -1;
    m_topRow = 0;
    m_pressedRow = -1;
    UpdateScrollBar();
    Invalidate();
}

int VLTreeReportCtrl::GetItemCount(int group) const
{
    return group >= 0 && group < GetGroupCount() ? static_cast<int>(m_groups[group].items.size()) : 0;
}

VLString VLTreeReportCtrl::GetGroupText(int group) const
{
    return group >= 0 && group < GetGroupCount() ? m_groups[group].text : VLString();
}

VLString VLTreeReportCtrl::GetItemText(int group, int item) const
{
    return IsItem(group, item) ? m_groups[group].items[item].text : VLString();
}

bool VLTreeReportCtrl::IsItemChecked(int group, int item) const
{
    return IsItem(group, item) && m_groups[group].items[item].checked;
}

VLCheckState VLTreeReportCtrl::GetGroupState(int group) const
{
    // An empty group, or an index out of range, reads as unchecked before m_groups is indexed.
    int count = GetItemCount(group);
    if (count == 0)
        return VLCheckState::Unchecked;
    const std::vector<Item>& items = m_groups[group].items;
    int checked = static_cast<int>(std::count_if(items.begin(), items.end(), [](const Item& i) { return i.checked; }));
    if (checked == 0)
        return VLCheckState::Unchecked;
    // E.g. 2 of 3 items checked gives Mixed; 3 of 3 gives Checked.
    return checked == count ? VLCheckState::Checked : VLCheckState::Mixed;
}

// Out-of-range indices are ignored; no m_onCheckChanged call follows, since only ToggleRow
// notifies.
void VLTreeReportCtrl::SetItemChecked(int group, int item, bool checked)
{
    if (!IsItem(group, item))
        return;
    m_groups[group].items[item].checked = checked;
    Invalidate();
}

// Repaints once for all items and, like SetItemChecked, doesn't call m_onCheckChanged.
void VLTreeReportCtrl::SetAllChecked(bool checked)
{
    for (Group& group : m_groups) {
        for (Item& item : group.items)
            item.checked = checked;
    }
    Invalidate();
}

int VLTreeReportCtrl::GetRowCount() const
{
    int rows = 0;
    // One header row plus one row per item; groups of 2 and 0 items make 4 rows.
    for (const Group& group : m_groups)
        rows += 1 + static_cast<int>(group.items.size());
    return rows;
}

VLTreeReportCtrl::RowItem VLTreeReportCtrl::GetRowItem(int row) const
{
    if (row < 0)
        return RowItem{};
    // Subtracts each group's rows until the row falls inside one. Example: groups of 2 and 3
    // items, row 4: group 0 takes 3, leaving 1, which is group 1's item 0. Rows past the end give
    // the default RowItem.
    for (int group = 0; group < GetGroupCount(); ++group) {
        int rows = 1 + GetItemCount(group);
        if (row < rows)
            return RowItem{group, row - 1};
        row -= rows;
    }
    return RowItem{};
}

int VLTreeReportCtrl::GetItemRow(int group, int item) const
{
    // item -1 asks for the group's header row; any other index out of range returns -1.
    if (group < 0 || group >= GetGroupCount() || item < -1 || item >= GetItemCount(group))
        return -1;
    int row = 0;
    for (int g = 0; g < group; ++g)
        row += 1 + GetItemCount(g);
    return row + 1 + item;
}

void VLTreeReportCtrl::SetFocusRow(int row)
{
    int count = GetRowCount();
    if (count == 0)
        return;
    // Rows past either end clamp, so Up on row 0 or Page Down near the end stays in range.
    row = std::clamp(row, 0, count - 1);
    if (row != m_focusRow) {
        m_focusRow = row;
        Invalidate();
    }
    // Runs even when the focus didn't move, so a key brings a focus row that was scrolled away
    // back into view.
    EnsureVisible(row);
}

int VLTreeReportCtrl::GetRowHeight() const
{
    // Tall enough for the text and for the box, in the current DPI's font.
    // Measured once per DPI: painting and hit tests ask for every row.
    int dpi = VLLayoutUnits::GetDpi();
    // Example: text 15 pixels high and a 13-pixel box at 96 DPI give max(15, 13) + 4 = 19 pixels.
    if (m_rowHeightDpi != dpi) {
        int text = CLayoutHelper::MeasureTextHeight(L"Ag", 1000, VLLayoutUnits::GetFont());
        m_rowHeight = std::max(text, Scale(kBoxUnits)) + Scale(kRowPaddingUnits);
        m_rowHeightDpi = dpi;
    }
    return m_rowHeight;
}

int VLTreeReportCtrl::GetPageRowCount() const
{
    RECT client{};
    if (m_hwnd)
        ::GetClientRect(m_hwnd, &client);
    // Counts whole rows only: 50 pixels of 19-pixel rows gives 2. A client area shorter than a
    // row, or no window, still counts 1 so paging moves.
    return std::max(1, static_cast<int>(client.bottom) / GetRowHeight());
}

RECT VLTreeReportCtrl::GetRowRect(int row) const
{
    RECT client{};
    if (m_hwnd)
        ::GetClientRect(m_hwnd, &client);
    int height = GetRowHeight();
    // Rows above m_topRow get negative tops; every row spans the client width.
    int top = (row - m_topRow) * height;
    return RECT{0, top, client.right, top + height};
}

bool VLTreeReportCtrl::IsItem(int group, int item) const
{
    // An out-of-range group has 0 items, so it fails too; item -1, a header, is not an item.
    return item >= 0 && item < GetItemCount(group);
}

RECT VLTreeReportCtrl::CheckBoxRect(int row) const
{
    RECT r = GetRowRect(row);
    // Item boxes are indented past their header's box.
    int left = Scale(kMarginUnits) + (GetRowItem(row).item >= 0 ? Scale(kIndentUnits) : 0);
    int side = Scale(kBoxUnits);
    // Centres the box: a 19-pixel row and a 13-pixel box put it 3 pixels below the row's top.
    int top = r.top + (r.bottom - r.top - side) / 2;
    return RECT{left, top, left + side, top + side};
}

RECT VLTreeReportCtrl::LabelRect(int row) const
{
    RowItem at = GetRowItem(row);
    VLString text = at.item >= 0 ? GetItemText(at.group, at.item) : GetGroupText(at.group);
    RECT r = GetRowRect(row);
    int left = CheckBoxRect(row).right + Scale(kBoxGapUnits);
    // The label is as wide as its text in the row's font plus padding on both sides, capped at the
    // row's right edge, so a click past the text misses it.
    int right = left + CLayoutHelper::MeasureTextWidth(text, RowFont(at.item < 0)) + 2 * Scale(kLabelPadUnits);
    return RECT{left, r.top, std::min(right, static_cast<int>(r.right)), r.bottom};
}

int VLTreeReportCtrl::RowAt(int y) const
{
    if (y < 0)
        return -1;
    // A y below the last row gives -1.
    int row = m_topRow + y / GetRowHeight();
    return row < GetRowCount() ? row : -1;
}

void VLTreeReportCtrl::ToggleRow(int row)
{
    RowItem at = GetRowItem(row);
    // A row out of range does nothing.
    if (at.group < 0)
        return;
    if (at.item >= 0) {
        SetItemChecked(at.group, at.item, !IsItemChecked(at.group, at.item));
    } else {
        // A header without items has nothing to toggle and sends no notification.
        if (GetItemCount(at.group) == 0)
            return;
        // Mixed and unchecked both check the whole group: a click completes
        // a partial choice rather than throwing it away.
        bool check = GetGroupState(at.group) != VLCheckState::Checked;
        for (Item& item : m_groups[at.group].items)
            item.checked = check;
        Invalidate();
    }
    // Called once per toggle, for item and header rows alike.
    if (m_onCheckChanged)
        m_onCheckChanged();
}

void VLTreeReportCtrl::ScrollTo(int topRow)
{
    // The last top row that still fills the page: 10 rows with 4 per page allow tops 0 to 6.
    int maxTop = std::max(0, GetRowCount() - GetPageRowCount());
    topRow = std::clamp(topRow, 0, maxTop);
    // An unchanged top skips the scroll-bar update and the repaint.
    if (topRow == m_topRow)
        return;
    m_topRow = topRow;
    UpdateScrollBar();
    Invalidate();
}

void VLTreeReportCtrl::EnsureVisible(int row)
{
    // Scrolls the least needed: a row above goes to the top, a row below to the last full line.
    // E.g. 4 rows per page, top 0, row 6 scrolls to top 3.
    if (row < m_topRow)
        ScrollTo(row);
    else if (row >= m_topRow + GetPageRowCount())
        ScrollTo(row - GetPageRowCount() + 1);
}

void VLTreeReportCtrl::UpdateScrollBar()
{
    if (!m_hwnd)
        return;
    // Rows may have gone or the window grown: never leave empty space below
    // the last row while rows are hidden above.
    int maxTop = std::max(0, GetRowCount() - GetPageRowCount());
    m_topRow = std::clamp(m_topRow, 0, maxTop);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(0, GetRowCount() - 1);
    // With nMax the last row and nPage the rows per page, the system caps the position at nMax -
    // nPage + 1, which equals maxTop above.
    si.nPage = static_cast<UINT>(GetPageRowCount());
    si.nPos = m_topRow;
    // Showing or hiding the bar resizes the client area and comes back here
    // through WM_SIZE; the values are the same then, so it settles.
    ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
}

void VLTreeReportCtrl::OnKeyDown(UINT key, bool repeat)
{
    int last = GetRowCount() - 1;
    if (last < 0)
        return;
    // Page keys move one row less than a page, so the row at the edge stays in view; at least 1
    // row.
    int page = std::max(1, GetPageRowCount() - 1);
    switch (key) {
    case VK_UP:
        // The step may leave the rows at either end; SetFocusRow clamps it.
        SetFocusRow(m_focusRow - 1);
        break;
    case VK_DOWN:
        SetFocusRow(m_focusRow + 1);
        break;
    case VK_HOME:
        SetFocusRow(0);
        break;
    case VK_END:
        SetFocusRow(last);
        break;
    case VK_PRIOR:
        SetFocusRow(m_focusRow - page);
        break;
    case VK_NEXT:
        SetFocusRow(m_focusRow + page);
        break;
    case VK_SPACE:
        // A held key toggles once, not back and forth.
        if (!repeat) {
            // Brings a focus row that was scrolled away into view, so the toggle is seen.
            EnsureVisible(m_focusRow);
            ToggleRow(m_focusRow);
        }
        break;
    default:
        break;
    }
}

void VLTreeReportCtrl::OnVScroll(int code)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // Of the fetched values only nTrackPos is used.
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_hwnd, SB_VERT, &si);
    int page = GetPageRowCount();
    switch (code) {
    case SB_LINEUP:
        ScrollTo(m_topRow - 1);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_topRow + 1);
        break;
    case SB_PAGEUP:
        ScrollTo(m_topRow - page);
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_topRow + page);
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        // GetRowCount is past the range; ScrollTo clamps it to the last full page.
        ScrollTo(GetRowCount());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The 32-bit track position; the message's own is 16 bits.
        ScrollTo(si.nTrackPos);
        break;
    default:
        break;
    }
}

void VLTreeReportCtrl::OnMouseWheel(int delta)
{
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // WHEEL_PAGESCROLL asks for a page per notch, so the rows per page become the lines.
    if (lines == WHEEL_PAGESCROLL)
        lines = static_cast<UINT>(GetPageRowCount());
    // Fine-grained wheels send small deltas; keep the rest for the next one.
    m_wheelRemainder += delta;
    // Example with 3 lines: delta 40 gives 40 * 3 / 120 = 1 row and leaves 40 - 1 * 120 / 3 = 0;
    // delta 20 gives 0 rows and the 20 is kept.
    int rows = m_wheelRemainder * static_cast<int>(lines) / WHEEL_DELTA;
    if (rows == 0)
        return;
    m_wheelRemainder -= rows * WHEEL_DELTA / static_cast<int>(lines);
    // A positive delta scrolls towards the top.
    ScrollTo(m_topRow - rows);
}

void VLTreeReportCtrl::OnButtonDown(int x, int y)
{
    // Taking the focus lets keys reach the control and shows the focus highlight.
    if (::GetFocus() != m_hwnd)
        ::SetFocus(m_hwnd);
    int row = RowAt(y);
    if (row < 0)
        return;
    // Any row clicked gets the focus, even away from its box and label.
    SetFocusRow(row);
    // The toggle comes with the release over the same row, as for a check
    // box: a press dragged away is a change of mind.
    RECT hit = LabelRect(row);
    // The hit area runs from the box's left edge to the label's right, so the gap between them
    // counts too.
    hit.left = CheckBoxRect(row).left;
    POINT pt{x, y};
    if (::PtInRect(&hit, pt)) {
        m_pressedRow = row;
        ::SetCapture(m_hwnd);
    }
}

void VLTreeReportCtrl::OnButtonUp(int x, int y)
{
    // Read before ReleaseCapture, whose WM_CAPTURECHANGED clears m_pressedRow.
    int pressed = m_pressedRow;
    m_pressedRow = -1;
    if (::GetCapture() == m_hwnd)
        ::ReleaseCapture();
    // No press pending, or released over another row: nothing toggles.
    if (pressed < 0 || RowAt(y) != pressed)
        return;
    RECT hit = LabelRect(pressed);
    hit.left = CheckBoxRect(pressed).left;
    POINT pt{x, y};
    if (::PtInRect(&hit, pt))
        ToggleRow(pressed);
}

void VLTreeReportCtrl::OnSize(int width, int height)
{
    // A new height changes how many rows fit, so the top row is clamped again and the bar resized.
    UpdateScrollBar();
    Invalidate();
}

void VLTreeReportCtrl::DrawRow(HDC dc, int row, int width)
{
    RowItem at = GetRowItem(row);
    bool header = at.item < 0;
    bool enabled = ::IsWindowEnabled(m_hwnd) != FALSE;
    RECT rowRect = GetRowRect(row);
    ::FillRect(dc, &rowRect, ::GetSysColorBrush(COLOR_WINDOW));

    // A header shows its group's summed state and can be Mixed; an item is only checked or
    // unchecked.
    VLCheckState state = header ? GetGroupState(at.group)
                                : (IsItemChecked(at.group, at.item) ? VLCheckState::Checked : VLCheckState::Unchecked);
    RECT box = CheckBoxRect(row);
    UINT flags = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (state == VLCheckState::Checked)
        flags |= DFCS_CHECKED;
    if (!enabled)
        flags |= DFCS_INACTIVE;
    ::DrawFrameControl(dc, &box, DFC_BUTTON, flags);
    if (state == VLCheckState::Mixed) {
        // A filled square, drawn here rather than by the system's three-state
        // box, whose look differs from system to system.
        int inset = (box.right - box.left) * 3 / 10;
        RECT mark{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
        ::FillRect(dc, &mark, ::GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }

    RECT label = LabelRect(row);
    // The highlight and focus rectangle show only while the control has the keyboard focus;
    // WM_SETFOCUS and WM_KILLFOCUS repaint for that.
    bool focused = row == m_focusRow && ::GetFocus() == m_hwnd;
    if (focused)
        ::FillRect(dc, &label, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    ::SelectObject(dc, RowFont(header));
    ::SetTextColor(dc, ::GetSysColor(!enabled ? COLOR_GRAYTEXT : focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    VLString text = header ? GetGroupText(at.group) : GetItemText(at.group, at.item);
    RECT textRect = label;
    textRect.left += Scale(kLabelPadUnits);
    textRect.right = std::min(static_cast<int>(textRect.right), width);
    ::DrawTextW(dc, text.GetString(), text.GetLength(), &textRect,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (focused)
        ::DrawFocusRect(dc, &label);
}

void VLTreeReportCtrl::OnPaint(HDC dc, const RECT& client)
{
    // Kept to be selected back at the end, since DrawRow selects a font for each row.
    HGDIOBJ oldFont = ::SelectObject(dc, VLLayoutUnits::GetFont());
    ::SetBkMode(dc, TRANSPARENT);
    int count = GetRowCount();
    int bottom = 0;
    // Starts at the top row and stops at the first row whose top is at or below the paint area's
    // bottom.
    for (int row = m_topRow; row < count; ++row) {
        RECT r = GetRowRect(row);
        if (r.top >= client.bottom)
            break;
        DrawRow(dc, row, client.right);
        bottom = r.bottom;
    }
    // Fills under the last row drawn (the whole area with no rows), as WM_ERASEBKGND erases
    // nothing.
    RECT rest{0, bottom, client.right, client.bottom};
    ::FillRect(dc, &rest, ::GetSysColorBrush(COLOR_WINDOW));
    ::SelectObject(dc, oldFont);
}

bool VLTreeReportCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_GETDLGCODE:
        // Arrows and Space stay here; Tab and Enter go on to the dialog.
        result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    case WM_ERASEBKGND:
        // Every pixel is painted in WM_PAINT; erasing first only flickers.
        result = 1;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        Invalidate();
        // Returning false lets the default handling run as well.
        return false;
    case WM_KEYDOWN:
        // Bit 30 of lParam is the previous key state, set for auto-repeat.
        OnKeyDown(static_cast<UINT>(wParam), (lParam & (1 << 30)) != 0);
        result = 0;
        return true;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        result = 0;
        return true;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        result = 0;
        return true;
    case WM_LBUTTONDOWN:
        OnButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        result = 0;
        return true;
    case WM_LBUTTONUP:
        OnButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        result = 0;
        return true;
    case WM_CAPTURECHANGED:
        m_pressedRow = -1;
        // Losing the capture to another window cancels the click in progress; the default handling
        // still runs.
        return false;
    default:
        // Everything else goes to the base window's handling.
        return VLWnd::OnMessage(msg, wParam, lParam, result);
    }
}
