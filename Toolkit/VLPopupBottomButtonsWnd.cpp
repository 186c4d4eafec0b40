/*
 * A child window holding a static text and right-aligned buttons, which the caller owns and the
 * row only points to. Layout places them from right to left each time a button is added or the row
 * is resized. Painting draws either the skin's top line or an etched edge.
 */
#include "VLPopupBottomButtonsWnd.h"

#include <algorithm>

#include "CLayoutHelper.h"
#include "VLLayoutUnits.h"

bool VLPopupBottomButtonsWnd::Create(HWND parent, const RECT& rect, UINT id)
{
    CreateArgs args;
    args.className = L"VLPopupBottomButtonsWnd";
    args.parent = parent;
    args.rect = rect;
    args.id = id;
    // WS_EX_CONTROLPARENT lets the parent's dialog navigation (Tab, arrow keys) reach the buttons
    // inside this row.
    args.exStyle = WS_EX_CONTROLPARENT;
    return VLWnd::Create(args);
}

void VLPopupBottomButtonsWnd::OnCreate()
{
    VLControl::CreateArgs args;
    args.parent = m_hwnd;
    (void)m_text.Create(args);
}

void VLPopupBottomButtonsWnd::AddButton(VLButton* button, int gapBefore)
{
    m_buttons.push_back({button, gapBefore});
    Layout();
}

void VLPopupBottomButtonsWnd::OnSize(int, int)
{
    Layout();
}

void VLPopupBottomButtonsWnd::Layout()
{
    using VLLayoutUnits::Scale;
    // Buttons added before the window exists are placed by a later Layout, from OnSize or from the
    // owner.
    if (!m_hwnd)
        return;
    RECT client;
    ::GetClientRect(m_hwnd, &client);
    int height = Scale(23);
    int top = client.top + Scale(8);
    int right = client.right - Scale(8);
    // Walks from the last added button to the first, so the first added ends up leftmost, and each
    // entry's gapBefore is the space to its left. At 96 DPI with client right 400: Cancel (gap 6)
    // spans 317..392, right becomes 311, and OK spans 236..311.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
        VLButton* button = it->button;
        // Each button is at least 75 units wide, or its text width plus 16 units when that is
        // wider.
        int width = std::max(Scale(75),
                             CLayoutHelper::MeasureTextWidth(button->GetText(), VLLayoutUnits::GetFont()) + Scale(16));
        button->Move(RECT{right - width, top, right, top + height});
        right -= width + Scale(it->gapBefore);
    }
    if (m_text.GetHwnd()) {
        int textHeight = CLayoutHelper::MeasureTextHeight(L"Ag", 1000, VLLayoutUnits::GetFont());
        // The text is centred on the buttons' height. Its right edge stops where the leftmost
        // button's gap ends, but never left of its own left edge.
        int textTop = top + (height - textHeight) / 2;
        m_text.Move(
            RECT{client.left + Scale(8), textTop, std::max<LONG>(client.left + Scale(8), right), textTop + textHeight});
    }
}

void VLPopupBottomButtonsWnd::OnPaint(HDC dc, const RECT& client)
{
    // With a skin the etched edge is skipped; only the skin's line is drawn.
    if (const VLSkin::PartLook* look = VLSkin::CurrentLook(VLSkin::Part::Buttons)) {
        // The background was erased with the skin's colour; its line, if any, on top.
        if (look->hasLine) {
            RECT line{client.left, client.top, client.right, client.top + VLLayoutUnits::Scale(1)};
            VLUniqueGdiObject brush(::CreateSolidBrush(look->line));
            ::FillRect(dc, &line, static_cast<HBRUSH>(brush.Get()));
        }
        return;
    }
    RECT edge = client;
    ::DrawEdge(dc, &edge, EDGE_ETCHED, BF_TOP);
}
