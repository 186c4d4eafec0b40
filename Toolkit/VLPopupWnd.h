#pragma once
// A top-level window with its own modal loop. RunModal pumps messages (with
// the dialog keyboard rules: Tab, Enter for the default button, Escape)
// until EndModal gives the result, which RunModal returns.
//
// Escape (the cancel command) and the system close (close box, Alt+F4) both
// arrive at OnCloseRequest; the default ends the loop with result 2.

#include "VLHandle.h"
#include "VLWnd.h"

class VLPopupWnd : public VLWnd {
public:
    static constexpr int kRunning = -1;

    // Creates the window hidden, centred on the work area, sized for a client
    // area of `clientWidth` x `clientHeight` pixels.
    [[nodiscard]] bool CreatePopup(const VLString& title, int clientWidth, int clientHeight, HWND owner,
                                   const wchar_t* className = L"VLPopupWnd");

    // Shows the window and runs the loop until EndModal; disables the owner
    // meanwhile. A WM_QUIT met in the loop is posted again for the outer loop
    // and ends this one with result 2.
    int RunModal();
    void EndModal(int result);
    int GetModalResult() const noexcept { return m_modalResult; }

    // Sets the window's icons (not owned). A skin's title-bar icons take
    // their place: the skin's are set at creation and stay (made again at
    // the right size when the DPI changes).
    void SetWindowIcons(HICON large, HICON small);

    // The DPI the window is laid out for.
    int GetDpi() const noexcept { return m_dpi; }

    // A pop-up's client area is drawn like a page.
    VLSkin::Part GetSkinPart() const override { return VLSkin::Part::Page; }

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The id of the button Enter presses (0: none).
    virtual UINT GetDefaultButtonId() const { return 0; }
    virtual void OnCloseRequest() { EndModal(2); }

    // WM_DPICHANGED: the window moved to a monitor of another DPI (or the
    // user changed the scale). Makes `dpi` the layout DPI, takes the
    // suggested rectangle, gives every control the toolkit font of the new
    // DPI, makes the skin's title-bar icons again at the new size, calls
    // OnDpiChanged to lay out again, and redraws everything.
    void ChangeDpi(int dpi, const RECT& suggested);
    // Lays the window's content out again for the layout DPI (the client
    // area has its new size already).
    virtual void OnDpiChanged(int dpi) {}

    int m_modalResult = kRunning;
    int m_dpi = 96;
    HWND m_focusBeforeDeactivation = nullptr;

private:
    VLUniqueIcon m_skinLargeIcon;
    VLUniqueIcon m_skinSmallIcon;
};
