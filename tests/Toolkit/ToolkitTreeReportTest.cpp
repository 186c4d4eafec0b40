// The grouped check-box list in a real window under Wine: header states,
// toggles by mouse and keyboard through the dialog message rules, scrolling.
#include <gtest/gtest.h>

#include <vector>

#include "VLLayoutUnits.h"
#include "VLPopupWnd.h"
#include "VLTreeReportCtrl.h"

namespace {

using Checks = std::vector<std::vector<bool>>;  // per group, its items' checks

class TreeReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_popup.CreatePopup(L"Tree", 320, 240, nullptr));
        ASSERT_TRUE(m_tree.Create(m_popup.GetHwnd(), {10, 10, 310, 230}, 1));
        m_tree.SetOnCheckChanged([this] { ++m_changes; });
        ::ShowWindow(m_popup.GetHwnd(), SW_SHOW);
        ::UpdateWindow(m_popup.GetHwnd());
    }

    void Fill(const Checks& groups)
    {
        m_tree.Clear();
        for (size_t g = 0; g < groups.size(); ++g) {
            int group = m_tree.AddGroup(VLString::Format(L"Group %d", static_cast<int>(g)));
            for (size_t i = 0; i < groups[g].size(); ++i)
                m_tree.AddItem(group, VLString::Format(L"Item %d", static_cast<int>(i)), groups[g][i]);
        }
    }

    Checks Read() const
    {
        Checks checks(m_tree.GetGroupCount());
        for (int g = 0; g < m_tree.GetGroupCount(); ++g) {
            for (int i = 0; i < m_tree.GetItemCount(g); ++i)
                checks[g].push_back(m_tree.IsItemChecked(g, i));
        }
        return checks;
    }

    // Handles what is queued, with the dialog keyboard rules of the popup,
    // as its modal loop would.
    void Drain()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (::IsDialogMessageW(m_popup.GetHwnd(), &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    void Key(UINT key)
    {
        ::PostMessageW(m_tree.GetHwnd(), WM_KEYDOWN, key, 1);
        ::PostMessageW(m_tree.GetHwnd(), WM_KEYUP, key, 0xC0000001);
        Drain();
    }

    // A press and release at `x` (client pixels) in the middle of `row`;
    // `releaseRow` moves the pointer to another row before the release.
    void Click(int row, int x, int releaseRow = -1)
    {
        auto at = [&](int r) {
            RECT rect = m_tree.GetRowRect(r);
            return MAKELPARAM(x, (rect.top + rect.bottom) / 2);
        };
        ::PostMessageW(m_tree.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at(row));
        ::PostMessageW(m_tree.GetHwnd(), WM_LBUTTONUP, 0, at(releaseRow >= 0 ? releaseRow : row));
        Drain();
    }

    // Over the row's text: a little right of where an item's box ends.
    int TextX() const { return VLLayoutUnits::Scale(45); }

    VLPopupWnd m_popup;
    VLTreeReportCtrl m_tree;
    int m_changes = 0;
};

}  // namespace

TEST_F(TreeReport, HeaderStateFollowsItemsAndRowsMapBothWays)
{
    struct Case {
        std::vector<bool> items;
        VLCheckState want;
    };
    const Case cases[] = {
        {{}, VLCheckState::Unchecked},
        {{false, false}, VLCheckState::Unchecked},
        {{true, false, false}, VLCheckState::Mixed},
        {{false, false, true}, VLCheckState::Mixed},
        {{true, true, true}, VLCheckState::Checked},
    };
    Checks groups;
    for (const Case& c : cases)
        groups.push_back(c.items);
    Fill(groups);
    int row = 0;
    for (int g = 0; g < static_cast<int>(std::size(cases)); ++g) {
        EXPECT_EQ(m_tree.GetGroupState(g), cases[g].want) << "group " << g;
        // Each group's header, then its items, in the order they were added.
        for (int item = -1; item < m_tree.GetItemCount(g); ++item, ++row) {
            EXPECT_EQ(m_tree.GetItemRow(g, item), row);
            EXPECT_EQ(m_tree.GetRowItem(row).group, g);
            EXPECT_EQ(m_tree.GetRowItem(row).item, item);
        }
    }
    EXPECT_EQ(m_tree.GetRowCount(), row);
    EXPECT_EQ(m_tree.GetRowItem(row).group, -1);

    // The header follows the program's changes; the callback is for the
    // user's only.
    m_tree.SetItemChecked(2, 1, true);
    m_tree.SetItemChecked(2, 2, true);
    EXPECT_EQ(m_tree.GetGroupState(2), VLCheckState::Checked);
    m_tree.SetAllChecked(false);
    EXPECT_EQ(m_tree.GetGroupState(4), VLCheckState::Unchecked);
    m_tree.SetAllChecked(true);
    EXPECT_EQ(m_tree.GetGroupState(1), VLCheckState::Checked);
    EXPECT_EQ(m_tree.GetGroupState(0), VLCheckState::Unchecked);  // nothing to check
    EXPECT_EQ(m_changes, 0);
}

TEST_F(TreeReport, ClickOnHeaderOrItemTogglesAndCallsBack)
{
    struct Case {
        const char* what;
        Checks before;
        int row;
        Checks after;
    };
    const Case cases[] = {
        {"unchecked header checks all", {{false, false}, {false}}, 0, {{true, true}, {false}}},
        {"mixed header checks all", {{true, false}, {false}}, 0, {{true, true}, {false}}},
        {"checked header clears all", {{true, true}, {true}}, 0, {{false, false}, {true}}},
        {"second group's header", {{true, true}, {false, true}}, 3, {{true, true}, {true, true}}},
        {"item", {{true, false}, {false}}, 2, {{true, true}, {false}}},
        {"checked item", {{true, false}, {true}}, 4, {{true, false}, {false}}},
    };
    for (const Case& c : cases) {
        Fill(c.before);
        m_changes = 0;
        Click(c.row, TextX());
        EXPECT_EQ(Read(), c.after) << c.what;
        EXPECT_EQ(m_tree.GetFocusRow(), c.row) << c.what;
        EXPECT_EQ(m_changes, 1) << c.what;
    }

    // Off the text, or released over another row: the focus moves, nothing
    // toggles.
    Fill({{false, false, false}});
    m_changes = 0;
    RECT row = m_tree.GetRowRect(1);
    Click(1, row.right - 5);
    EXPECT_EQ(m_tree.GetFocusRow(), 1);
    Click(2, TextX(), 3);
    EXPECT_EQ(m_tree.GetFocusRow(), 2);
    EXPECT_EQ(Read(), (Checks{{false, false, false}}));
    EXPECT_EQ(m_changes, 0);
}

TEST_F(TreeReport, KeysMoveTheFocusRowAndSpaceToggles)
{
    Fill({{false, true}, {false, false, false}});
    m_tree.SetFocusRow(0);
    struct Step {
        UINT key;
        int focus;
        Checks checks;
    };
    // Through IsDialogMessage: arrows and Space must reach the control
    // rather than move to another one.
    const Step steps[] = {
        {VK_DOWN, 1, {{false, true}, {false, false, false}}},
        {VK_SPACE, 1, {{true, true}, {false, false, false}}},
        {VK_UP, 0, {{true, true}, {false, false, false}}},
        {VK_UP, 0, {{true, true}, {false, false, false}}},  // stays at the first row
        {VK_SPACE, 0, {{false, false}, {false, false, false}}},
        {VK_END, 6, {{false, false}, {false, false, false}}},
        {VK_DOWN, 6, {{false, false}, {false, false, false}}},  // stays at the last row
        {VK_SPACE, 6, {{false, false}, {false, false, true}}},
        {VK_UP, 5, {{false, false}, {false, false, true}}},
        {VK_UP, 4, {{false, false}, {false, false, true}}},
        {VK_UP, 3, {{false, false}, {false, false, true}}},
        {VK_SPACE, 3, {{false, false}, {true, true, true}}},  // mixed header checks all
        {VK_HOME, 0, {{false, false}, {true, true, true}}},
    };
    int toggles = 0;
    for (const Step& s : steps) {
        Key(s.key);
        toggles += s.key == VK_SPACE;
        EXPECT_EQ(m_tree.GetFocusRow(), s.focus) << "key " << s.key << " step " << (&s - steps);
        EXPECT_EQ(Read(), s.checks) << "key " << s.key << " step " << (&s - steps);
    }
    EXPECT_EQ(m_changes, toggles);
}

TEST_F(TreeReport, ScrollingKeepsTheFocusRowInView)
{
    Fill(Checks(10, std::vector<bool>(9, false)));  // 100 rows
    const int rows = m_tree.GetRowCount();
    const int page = m_tree.GetPageRowCount();
    ASSERT_LT(page, rows);
    auto inView = [&] {
        RECT client;
        ::GetClientRect(m_tree.GetHwnd(), &client);
        RECT r = m_tree.GetRowRect(m_tree.GetFocusRow());
        return r.top >= 0 && r.bottom <= client.bottom;
    };
    auto barPos = [&] {
        SCROLLINFO si{sizeof si, SIF_POS};
        ::GetScrollInfo(m_tree.GetHwnd(), SB_VERT, &si);
        return si.nPos;
    };

    Key(VK_END);
    EXPECT_EQ(m_tree.GetFocusRow(), rows - 1);
    EXPECT_EQ(m_tree.GetTopRow(), rows - page);
    EXPECT_EQ(barPos(), rows - page);
    Key(VK_HOME);
    EXPECT_EQ(m_tree.GetTopRow(), 0);
    for (UINT key : {VK_NEXT, VK_NEXT, VK_DOWN, VK_PRIOR, VK_UP, VK_NEXT, VK_NEXT, VK_NEXT}) {
        int before = m_tree.GetFocusRow();
        Key(key);
        EXPECT_NE(m_tree.GetFocusRow(), before) << "key " << key;
        EXPECT_TRUE(inView()) << "key " << key << " focus " << m_tree.GetFocusRow();
    }

    // A click on a scrolled row hits that row, not one counted from the top.
    int target = m_tree.GetTopRow() + 2;
    VLTreeReportCtrl::RowItem hit = m_tree.GetRowItem(target);
    ASSERT_GE(hit.item, 0);
    Click(target, TextX());
    EXPECT_EQ(m_tree.GetFocusRow(), target);
    EXPECT_TRUE(m_tree.IsItemChecked(hit.group, hit.item));
    EXPECT_EQ(m_changes, 1);

    // The bar and the wheel scroll without moving the focus row.
    int focus = m_tree.GetFocusRow();
    int top = m_tree.GetTopRow();
    ::PostMessageW(m_tree.GetHwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    Drain();
    EXPECT_EQ(m_tree.GetTopRow(), top + 1);
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (lines != WHEEL_PAGESCROLL && lines > 0 && static_cast<int>(lines) <= top) {
        ::SendMessageW(m_tree.GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
        EXPECT_EQ(m_tree.GetTopRow(), top + 1 - static_cast<int>(lines));
    }
    ::PostMessageW(m_tree.GetHwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    Drain();
    EXPECT_EQ(m_tree.GetTopRow(), rows - page);
    EXPECT_EQ(m_tree.GetFocusRow(), focus);

    // Growing the control shows more rows without empty space below the
    // last; shrinking the list does the same.
    ::MoveWindow(m_tree.GetHwnd(), 10, 10, 300, 400, TRUE);
    EXPECT_EQ(m_tree.GetTopRow(), rows - m_tree.GetPageRowCount());
    auto hasBar = [&] { return (::GetWindowLongW(m_tree.GetHwnd(), GWL_STYLE) & WS_VSCROLL) != 0; };
    EXPECT_TRUE(hasBar());
    Fill({{true}});
    EXPECT_EQ(m_tree.GetTopRow(), 0);
    EXPECT_FALSE(hasBar());
}
