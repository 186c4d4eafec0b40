/*
 * Keeps one current skin for the process, and for each part a solid background brush with its
 * colours. GetLook hands out pointers into the skin's slots, which last until SetCurrent replaces
 * and destroys that skin. DrawHeaderImage wraps the stored DIB's bits in a GDI+ bitmap and
 * stretches it over a rectangle.
 */
#include "VLSkin.h"

#include "VLGdiplus.h"

namespace {

std::unique_ptr<VLSkin>& CurrentSkin() noexcept
{
    static std::unique_ptr<VLSkin> skin;
    return skin;
}

int Index(VLSkin::Part part)
{
    // Part values index m_parts directly (None 0, Header 1, Page 2, Buttons 3), so slot 0 is never
    // filled.
    return static_cast<int>(part);
}

}  // namespace

VLSkin::VLSkin() = default;
VLSkin::~VLSkin() = default;

void VLSkin::SetColors(Part part, COLORREF background, COLORREF text)
{
    if (part == Part::None)
        return;
    Slot& slot = m_parts[Index(part)];
    // Reset frees the previous brush, so a PartLook copied earlier holds a dead handle once the
    // colours are set again.
    slot.brush.Reset(::CreateSolidBrush(background));
    slot.look.background = background;
    slot.look.text = text;
    // A title colour set earlier survives; without one the title follows the text colour, also
    // when SetColors is called again.
    if (!slot.hasTitle)
        slot.look.title = text;
    slot.look.brush = static_cast<HBRUSH>(slot.brush.Get());
    // If CreateSolidBrush fails, GetLook gives null and the part keeps the system's look; title
    // and line colours alone never make a part skinned.
    slot.hasColors = slot.brush.IsValid();
}

void VLSkin::SetTitleColor(Part part, COLORREF title)
{
    if (part == Part::None)
        return;
    m_parts[Index(part)].look.title = title;
    m_parts[Index(part)].hasTitle = true;
}

void VLSkin::SetLineColor(Part part, COLORREF line)
{
    if (part == Part::None)
        return;
    m_parts[Index(part)].look.line = line;
    m_parts[Index(part)].look.hasLine = true;
}

const VLSkin::PartLook* VLSkin::GetLook(Part part) const
{
    if (part == Part::None)
        return nullptr;
    const Slot& slot = m_parts[Index(part)];
    return slot.hasColors ? &slot.look : nullptr;
}

void VLSkin::SetHeaderImage(VLUniqueGdiObject bitmap)
{
    m_headerImage = std::move(bitmap);
}

bool VLSkin::DrawHeaderImage(HDC dc, const RECT& rect) const
{
    if (!m_headerImage || !VLGdiplus::Ensure())
        return false;
    DIBSECTION dib{};
    // Only a 32-bit DIB section whose bits can be reached passes; a device-dependent bitmap or
    // another depth returns false.
    if (::GetObjectW(m_headerImage.Get(), sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBits == nullptr ||
        dib.dsBm.bmBitsPixel != 32)
        return false;
    // The DIB is top-down (negative height), so its rows run forwards from bmBits.
    const int width = dib.dsBm.bmWidth;
    const int height = dib.dsBm.bmHeight;
    const bool topDown = dib.dsBmih.biHeight < 0;
    BYTE* first = static_cast<BYTE*>(dib.dsBm.bmBits);
    int stride = dib.dsBm.bmWidthBytes;
    // A bottom-up DIB stores its top row last; starting there with a negative stride makes GDI+
    // read rows from the top. E.g. height 50, stride 400: first moves 19600 bytes ahead.
    if (!topDown) {
        first += static_cast<ptrdiff_t>(stride) * (height - 1);
        stride = -stride;
    }
    Gdiplus::Bitmap image(width, height, stride, PixelFormat32bppPARGB, first);
    Gdiplus::Graphics graphics(dc);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    // Half-pixel offsets keep the stretched edges from fading to the background.
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    Gdiplus::Rect target(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return graphics.DrawImage(&image, target, 0, 0, width, height, Gdiplus::UnitPixel, &attributes) == Gdiplus::Ok;
}

void VLSkin::SetWindowIcons(VLUniqueIcon large, VLUniqueIcon small)
{
    m_largeIcon = std::move(large);
    m_smallIcon = std::move(small);
}

void VLSkin::SetWindowIconSource(std::function<VLUniqueIcon(int size)> source)
{
    m_iconSource = std::move(source);
}

VLUniqueIcon VLSkin::CreateWindowIcon(int size) const
{
    // A zero or negative size gives an empty icon without calling the source.
    return m_iconSource && size > 0 ? m_iconSource(size) : VLUniqueIcon();
}

const VLSkin* VLSkin::GetCurrent() noexcept
{
    return CurrentSkin().get();
}

void VLSkin::SetCurrent(std::unique_ptr<VLSkin> skin) noexcept
{
    CurrentSkin() = std::move(skin);
}

const VLSkin::PartLook* VLSkin::CurrentLook(Part part) noexcept
{
    const VLSkin* skin = GetCurrent();
    return skin != nullptr ? skin->GetLook(part) : nullptr;
}
