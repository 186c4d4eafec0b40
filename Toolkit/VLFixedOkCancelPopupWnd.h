#pragma once
// A small fixed-size dialog: content above, an OK and a Cancel button in the
// bottom row. A derived class measures its content for the width and creates
// it; the window is sized to fit and cannot be resized. OK (or Enter) ends
// the modal run with 1; Cancel, Escape and the close box with 2.

#include "VLButton.h"
#include "VLPopupBottomButtonsWnd.h"
#include "VLPopupWnd.h"

class VLFixedOkCancelPopupWnd : public VLPopupWnd {
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;
    // Control ids; neither button is IDOK or IDCANCEL, so Escape keeps
    // reaching the close request.
    enum : UINT { kIdButtonRow = 1200, kIdOk, kIdCancel };

    // Creates the window hidden (RunModal shows it), `widthUnits` layout
    // units wide and as high as the content and the button row need.
    [[nodiscard]] bool CreateFixed(const VLString& title, int widthUnits, const VLString& okText,
                                   const VLString& cancelText, HWND owner,
                                   const wchar_t* className = L"VLFixedOkCancelPopupWnd");

    VLButton& GetOkButton() { return m_ok; }
    VLButton& GetCancelButton() { return m_cancel; }

    // Margin around the content, in layout units.
    static constexpr int kMarginUnits = 12;

protected:
    // Pixels of height the content needs at `width` pixels.
    virtual int MeasureContent(int width) = 0;
    // Creates the content's controls in `area` (client pixels); called again
    // after a DPI change, when creating a control places it again.
    virtual void CreateContent(const RECT& area) = 0;

    void OnCreate() override;
    void OnDpiChanged(int dpi) override;
    UINT GetDefaultButtonId() const override { return kIdOk; }
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Content and button row in the client area, for the layout DPI.
    void LayOut();

    VLPopupBottomButtonsWnd m_buttonRow;
    VLButton m_ok;
    VLButton m_cancel;
    VLString m_okText;
    VLString m_cancelText;
};
