#include "CChoiceLayout.h"

#include "VLLayoutUnits.h"

using VLLayoutUnits::Scale;

namespace CChoiceLayout {

void AddPrompt(CLayoutHelper& layout, HWND parent, VLStaticText& text, const VLString& caption)
{
    VLControl::CreateArgs args;
    args.parent = parent;
    args.text = caption;
    args.rect =
        layout.TakeTop(CLayoutHelper::MeasureTextHeight(caption, layout.GetRemainingWidth(), VLLayoutUnits::GetFont()));
    (void)text.Create(args);
    layout.Skip(Scale(8));
}

void AddChoice(CLayoutHelper& layout, HWND parent, VLRadioButton& button, VLStaticText& description,
               const VLString& caption, const VLString& descriptionText, bool firstOfGroup, UINT id)
{
    VLControl::CreateArgs args;
    args.parent = parent;
    args.id = id;
    args.text = caption;
    args.rect = layout.TakeTop(Scale(17));
    (void)button.Create(args, firstOfGroup);
    ::SendMessageW(button.GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(VLLayoutUnits::GetBoldFont()), FALSE);
    // The arrow keys move through the controls of a group in window order
    // and stop at anything that is not a radio button: the group's buttons
    // stand together in that order, the descriptions after them.
    if (!firstOfGroup && button.GetHwnd()) {
        HWND previous = ::GetWindow(button.GetHwnd(), GW_HWNDPREV);
        while (previous && !(::SendMessageW(previous, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            previous = ::GetWindow(previous, GW_HWNDPREV);
        if (previous)
            ::SetWindowPos(button.GetHwnd(), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    RECT r = layout.GetRemaining();
    r.left += Scale(18);  // under the button's caption, past its circle
    int height = CLayoutHelper::MeasureTextHeight(descriptionText, r.right - r.left, VLLayoutUnits::GetFont());
    r.bottom = r.top + height;
    args.id = id + 1;
    args.text = descriptionText;
    args.rect = r;
    args.style = WS_GROUP;  // ends the group of radio buttons before it
    (void)description.Create(args);
    layout.TakeTop(height);
    layout.Skip(Scale(8));
}

}  // namespace CChoiceLayout
