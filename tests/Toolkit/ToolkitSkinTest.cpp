// The toolkit drawing a wizard with a skin, in real windows: the header
// band (colours, image, line), the page area and the button row in the
// skin's colours, static texts, check boxes and radio buttons coloured,
// lists left to the system, the skin's title-bar icons; and without a skin,
// or for a part the skin leaves out, the system's look as before.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ToolkitTestSupport.h"
#include "VLButton.h"
#include "VLLayoutUnits.h"
#include "VLSkin.h"
#include "VLStaticText.h"
#include "VLTreeReportCtrl.h"
#include "VLWizardPopupWnd.h"

using toolkittest::PumpFor;

namespace {

constexpr COLORREF kHeader = RGB(0x12, 0x17, 0x22);
constexpr COLORREF kHeaderText = RGB(0xC3, 0xCC, 0xDD);
constexpr COLORREF kHeaderLine = RGB(0xE0, 0xA4, 0x3A);
constexpr COLORREF kPage = RGB(0x1D, 0x23, 0x32);
constexpr COLORREF kPageText = RGB(0xE8, 0xEC, 0xF3);
constexpr COLORREF kButtons = RGB(0x15, 0x1A, 0x26);
constexpr COLORREF kButtonsText = RGB(0x99, 0xAA, 0xBB);
constexpr COLORREF kImage = RGB(0x40, 0x80, 0x20);

// A page with a text, a check box, a radio button and a list at its bottom.
class ControlsPage : public VLWizardPageWnd {
public:
    VLStaticText text;
    VLCheckBox check;
    VLRadioButton radio;
    VLTreeReportCtrl list;

    VLString GetHeaderTitle() override { return L"Skinned"; }
    VLString GetHeaderDescription() override { return L"A page drawn with the skin."; }

protected:
    void OnCreatePage() override
    {
        VLControl::CreateArgs args;
        args.parent = m_hwnd;
        args.text = L"Text";
        args.rect = RECT{0, 0, 200, 20};
        (void)text.Create(args);
        args.text = L"Check";
        args.rect = RECT{0, 30, 200, 50};
        (void)check.Create(args);
        args.text = L"Radio";
        args.rect = RECT{0, 60, 200, 80};
        (void)radio.Create(args, true);
        (void)list.Create(m_hwnd, RECT{0, 100, 200, 160}, 10);
    }
};

// A 32-bit top-down DIB of one colour, opaque.
VLUniqueGdiObject SolidImage(COLORREF color, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    VLUniqueGdiObject dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const uint32_t pixel = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    std::fill_n(static_cast<uint32_t*>(bits), static_cast<size_t>(width) * height, pixel);
    return dib;
}

VLUniqueIcon MakeIcon(COLORREF color)
{
    VLUniqueGdiObject image = SolidImage(color, 16, 16);
    std::vector<uint8_t> maskBits(2 * 16, 0);
    VLUniqueGdiObject mask(::CreateBitmap(16, 16, 1, 1, maskBits.data()));
    ICONINFO info{TRUE, 0, 0, static_cast<HBITMAP>(mask.Get()), static_cast<HBITMAP>(image.Get())};
    return VLUniqueIcon(::CreateIconIndirect(&info));
}

class SkinFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        wizard.Destroy();
        VLSkin::SetCurrent(nullptr);
    }

    void Build()
    {
        wizard.AppendPage(&page);
        ASSERT_TRUE(wizard.CreateWizard(nullptr));
        ::ShowWindow(wizard.GetHwnd(), SW_SHOW);
        ::UpdateWindow(wizard.GetHwnd());
        PumpFor(200);
    }

    // The colour at a point of a window's client area, read from the window's own DC.
    static COLORREF PixelAt(HWND window, int x, int y)
    {
        HDC dc = ::GetDC(window);
        COLORREF color = ::GetPixel(dc, x, y);
        ::ReleaseDC(window, dc);
        return color;
    }
    static RECT Client(HWND window)
    {
        RECT r{};
        ::GetClientRect(window, &r);
        return r;
    }
    HWND ButtonRow() { return ::GetParent(wizard.GetNextButton().GetHwnd()); }
    // The text colour and background brush colour the page answers for a control.
    struct Answer {
        COLORREF text;
        COLORREF brush;
        bool hasBrush;
    };
    Answer AskColours(HWND control, UINT msg)
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        ::SetTextColor(dc, RGB(1, 2, 3));
        auto brush = reinterpret_cast<HBRUSH>(
            ::SendMessageW(page.GetHwnd(), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        Answer answer{::GetTextColor(dc), 0, brush != nullptr};
        LOGBRUSH log{};
        if (brush && ::GetObjectW(brush, sizeof log, &log))
            answer.brush = log.lbColor;
        ::DeleteDC(dc);
        return answer;
    }

    VLWizardPopupWnd wizard;
    ControlsPage page;
};

std::unique_ptr<VLSkin> FullSkin()
{
    auto skin = std::make_unique<VLSkin>();
    skin->SetColors(VLSkin::Part::Header, kHeader, kHeaderText);
    skin->SetLineColor(VLSkin::Part::Header, kHeaderLine);
    skin->SetColors(VLSkin::Part::Page, kPage, kPageText);
    skin->SetColors(VLSkin::Part::Buttons, kButtons, kButtonsText);
    return skin;
}

}  // namespace

TEST_F(SkinFixture, WithoutASkinTheSystemColoursStay)
{
    Build();
    const HWND header = wizard.GetHeader().GetHwnd();
    EXPECT_EQ(PixelAt(header, 4, 4), ::GetSysColor(COLOR_WINDOW));
    const RECT frame = Client(wizard.GetHwnd());
    EXPECT_EQ(PixelAt(wizard.GetHwnd(), 2, frame.bottom / 2), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(ButtonRow(), 4, 10), ::GetSysColor(COLOR_BTNFACE));
    const Answer text = AskColours(page.text.GetHwnd(), WM_CTLCOLORSTATIC);
    EXPECT_EQ(text.text, ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(text.brush, ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(AskColours(page.check.GetHwnd(), WM_CTLCOLORSTATIC).text, ::GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(SkinFixture, TheSkinsColoursFillHeaderPageAndButtonRow)
{
    VLSkin::SetCurrent(FullSkin());
    Build();
    const HWND header = wizard.GetHeader().GetHwnd();
    const RECT band = Client(header);
    EXPECT_EQ(PixelAt(header, 4, 4), kHeader);
    EXPECT_EQ(PixelAt(header, band.right / 2, band.bottom - 1), kHeaderLine);
    // The margin around the page and a free corner of the page itself.
    const RECT frame = Client(wizard.GetHwnd());
    EXPECT_EQ(PixelAt(wizard.GetHwnd(), 2, frame.bottom / 2), kPage);
    const RECT pageArea = Client(page.GetHwnd());
    EXPECT_EQ(PixelAt(page.GetHwnd(), pageArea.right - 3, pageArea.bottom - 3), kPage);
    EXPECT_EQ(PixelAt(ButtonRow(), 4, 10), kButtons);

    // Texts, check boxes and radio buttons take the page's colours...
    for (HWND control : {page.text.GetHwnd(), page.check.GetHwnd(), page.radio.GetHwnd()}) {
        const Answer answer = AskColours(control, WM_CTLCOLORSTATIC);
        EXPECT_EQ(answer.text, kPageText);
        EXPECT_EQ(answer.brush, kPage);
    }
    // ... and the free part of the text shows the page behind it.
    EXPECT_EQ(PixelAt(page.text.GetHwnd(), 190, 10), kPage);
    // A list to read keeps the window colour.
    const RECT list = Client(page.list.GetHwnd());
    EXPECT_EQ(PixelAt(page.list.GetHwnd(), list.right - 2, list.bottom - 2), ::GetSysColor(COLOR_WINDOW));
}

TEST_F(SkinFixture, TheHeaderImageCoversTheBand)
{
    std::unique_ptr<VLSkin> skin = FullSkin();
    skin->SetHeaderImage(SolidImage(kImage, 258, 30));  // half the band's size: stretched
    VLSkin::SetCurrent(std::move(skin));
    Build();
    const HWND header = wizard.GetHeader().GetHwnd();
    const RECT band = Client(header);
    EXPECT_EQ(PixelAt(header, 1, 1), kImage);
    EXPECT_EQ(PixelAt(header, band.right - 2, band.bottom / 2), kImage);
    EXPECT_EQ(PixelAt(header, band.right / 2, band.bottom - 1), kHeaderLine);  // the line on top of it
}

TEST_F(SkinFixture, APartTheSkinLeavesOutKeepsTheSystemColours)
{
    auto skin = std::make_unique<VLSkin>();
    skin->SetColors(VLSkin::Part::Page, kPage, kPageText);
    skin->SetTitleColor(VLSkin::Part::Header, kHeaderText);  // no background or text: not drawn
    VLSkin::SetCurrent(std::move(skin));
    Build();
    EXPECT_EQ(PixelAt(wizard.GetHeader().GetHwnd(), 4, 4), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PixelAt(ButtonRow(), 4, 10), ::GetSysColor(COLOR_BTNFACE));
    const RECT frame = Client(wizard.GetHwnd());
    EXPECT_EQ(PixelAt(wizard.GetHwnd(), 2, frame.bottom / 2), kPage);
}

TEST_F(SkinFixture, TheSkinsTitlebarIconsStayInPlace)
{
    VLUniqueIcon own = MakeIcon(RGB(255, 0, 0));
    ASSERT_TRUE(own);
    {
        // Without a skin the window takes the icons it is given.
        VLWizardPopupWnd plain;
        ASSERT_TRUE(plain.CreateWizard(nullptr));
        plain.SetWindowIcons(static_cast<HICON>(own.Get()), static_cast<HICON>(own.Get()));
        EXPECT_EQ(::SendMessageW(plain.GetHwnd(), WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(own.Get()));
    }
    std::unique_ptr<VLSkin> skin = FullSkin();
    skin->SetWindowIcons(MakeIcon(RGB(0, 0, 255)), MakeIcon(RGB(0, 255, 0)));
    const HICON large = skin->GetLargeIcon();
    const HICON small = skin->GetSmallIcon();
    VLSkin::SetCurrent(std::move(skin));
    Build();
    EXPECT_EQ(::SendMessageW(wizard.GetHwnd(), WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(large));
    EXPECT_EQ(::SendMessageW(wizard.GetHwnd(), WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
    wizard.SetWindowIcons(static_cast<HICON>(own.Get()), static_cast<HICON>(own.Get()));
    EXPECT_EQ(::SendMessageW(wizard.GetHwnd(), WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(large));
    EXPECT_EQ(::SendMessageW(wizard.GetHwnd(), WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
}
