#pragma once
// A grouped check-box list: group header rows, each followed by its items,
// every row with a check box. A header's box shows its items' state (checked,
// unchecked or mixed) and toggles them all. Drawn by the control itself, so
// it looks and behaves the same on every system.
//
// Rows are numbered from 0 in display order: a group's header, then its
// items, then the next group. Groups and items show in the order they were
// added; the caller sorts.
//
// Mouse: a click on a row's box or text toggles it and moves the focus row
// there. Keyboard: Up/Down, Home/End, PageUp/PageDown move the focus row,
// Space toggles it; Tab is left to the dialog.

#include <functional>
#include <vector>

#include "VLWnd.h"

enum class VLCheckState { Unchecked, Checked, Mixed };

class VLTreeReportCtrl : public VLWnd {
public:
    using CheckChangedCallback = std::function<void()>;

    // What a row shows: `item` is -1 for a group header.
    struct RowItem {
        int group = -1;
        int item = -1;
    };

    // A child control with a sunken edge, a tab stop and a vertical scroll
    // bar shown when the rows do not fit.
    [[nodiscard]] bool Create(HWND parent, const RECT& rect, UINT id);
    // A list to read keeps the system's window colours under any skin.
    VLSkin::Part GetSkinPart() const override { return VLSkin::Part::None; }

    // Return the new group's or item's index; AddItem returns -1 when
    // `group` does not exist.
    int AddGroup(const VLString& text);
    int AddItem(int group, const VLString& text, bool checked);
    void Clear();

    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // 0 for a group that does not exist (as for the other queries below).
    int GetItemCount(int group) const;
    VLString GetGroupText(int group) const;
    VLString GetItemText(int group, int item) const;
    bool IsItemChecked(int group, int item) const;
    VLCheckState GetGroupState(int group) const;

    // Changes from the program; they do not call the check-changed callback.
    void SetItemChecked(int group, int item, bool checked);
    void SetAllChecked(bool checked);

    // Called after the user changed any check (click or Space).
    void SetOnCheckChanged(CheckChangedCallback callback) { m_onCheckChanged = std::move(callback); }

    // Rows, focus and scrolling.
    int GetRowCount() const;
    RowItem GetRowItem(int row) const;              // {-1, -1} for no such row
    int GetItemRow(int group, int item) const;      // item -1: the header's row; -1 for none
    int GetFocusRow() const { return m_focusRow; }  // -1 only when there are no rows
    void SetFocusRow(int row);                      // clamped, and scrolled into view
    int GetTopRow() const { return m_topRow; }
    // Rows that fit the client area whole (at least 1).
    int GetPageRowCount() const;
    // The row's rectangle in client pixels; above or below the client area
    // when the row is scrolled out of view.
    RECT GetRowRect(int row) const;
    int GetRowHeight() const;

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnSize(int width, int height) override;
    void OnPaint(HDC dc, const RECT& client) override;

private:
    struct Item {
        VLString text;
        bool checked = false;
    };
    struct Group {
        VLString text;
        std::vector<Item> items;
    };

    bool IsItem(int group, int item) const;
    // The part of a row that reacts to a click and carries the highlight:
    // from the box to the end of the text.
    RECT CheckBoxRect(int row) const;
    RECT LabelRect(int row) const;
    int RowAt(int y) const;  // -1 below the last row
    void DrawRow(HDC dc, int row, int width);

    // The user's toggle of a row (a header toggles its group).
    void ToggleRow(int row);
    void ScrollTo(int topRow);
    void EnsureVisible(int row);
    void UpdateScrollBar();
    void OnKeyDown(UINT key, bool repeat);
    void OnVScroll(int code);
    void OnMouseWheel(int delta);
    void OnButtonDown(int x, int y);
    void OnButtonUp(int x, int y);

    std::vector<Group> m_groups;
    CheckChangedCallback m_onCheckChanged;
    int m_focusRow = -1;
    int m_topRow = 0;
    int m_pressedRow = -1;  // the row a captured button press began on
    int m_wheelRemainder = 0;
    // The row height for the DPI it was measured at.
    mutable int m_rowHeight = 0;
    mutable int m_rowHeightDpi = 0;
};
