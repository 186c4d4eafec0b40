/*
 * Holds one decoded picture, owned by the control, and paints it scaled into the client area.
 * LoadPicture first asks the loader for a picture preloaded for the same path, and decodes on this
 * thread otherwise. SetBitmap copies a GDI bitmap. Each load clears the old picture first, so a
 * failure leaves the control empty.
 */
#include "VLPictureCtrl.h"

#include "VLGdiplus.h"

VLPictureCtrl::VLPictureCtrl() = default;
VLPictureCtrl::~VLPictureCtrl() = default;

bool VLPictureCtrl::Create(HWND parent, const RECT& rect, UINT id)
{
    CreateArgs args;
    args.className = L"VLPictureCtrl";
    args.parent = parent;
    args.rect = rect;
    args.id = id;
    return VLWnd::Create(args);
}

bool VLPictureCtrl::LoadPicture(const VLString& path)
{
    Clear();
    // Decoded already when it was preloaded; otherwise now.
    std::unique_ptr<Gdiplus::Bitmap> bitmap = m_loader.Take(path);
    if (!bitmap)
        bitmap = VLDecodePicture(path);
    if (!bitmap)
        return false;
    m_image = std::move(bitmap);
    Invalidate();
    return true;
}

bool VLPictureCtrl::SetBitmap(HBITMAP bitmap)
{
    Clear();
    // GDI+ has to be started before Bitmap::FromHBITMAP can be used.
    if (bitmap == nullptr || !VLGdiplus::Ensure())
        return false;
    std::unique_ptr<Gdiplus::Bitmap> source(Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr));
    // The control owns the copy; the GDI+ wrapper is deleted at scope end, and the caller keeps
    // its HBITMAP.
    m_image = VLCopyPicture(source.get());
    if (!m_image)
        return false;
    Invalidate();
    return true;
}

void VLPictureCtrl::PreloadPicture(const VLString& path)
{
    if (!path.IsEmpty())
        m_loader.Begin(path);
}

void VLPictureCtrl::Clear()
{
    m_image.reset();
    Invalidate();
}

SIZE VLPictureCtrl::GetPictureSize() const
{
    if (!m_image)
        return SIZE{0, 0};
    return SIZE{static_cast<LONG>(m_image->GetWidth()), static_cast<LONG>(m_image->GetHeight())};
}

RECT VLPictureCtrl::FitRect(int pictureWidth, int pictureHeight, const RECT& box) noexcept
{
    int boxWidth = box.right - box.left;
    int boxHeight = box.bottom - box.top;
    if (pictureWidth <= 0 || pictureHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return RECT{box.left, box.top, box.left, box.top};
    // Compare the proportions in 64 bits: width * height of large pictures
    // overflows int.
    int width, height;
    // When the box is relatively narrower than the picture, the picture fills the width. For a
    // 400×300 box and an 800×400 picture: 400*400 = 160000 <= 300*800 = 240000, so width is 400,
    // height is 400*400/800 = 200, and top is (300-200)/2 = 50, giving {0,50,400,250}.
    if (static_cast<long long>(boxWidth) * pictureHeight <= static_cast<long long>(boxHeight) * pictureWidth) {
        width = boxWidth;
        height = static_cast<int>(static_cast<long long>(pictureHeight) * boxWidth / pictureWidth);
    } else {
        height = boxHeight;
        width = static_cast<int>(static_cast<long long>(pictureWidth) * boxHeight / pictureHeight);
    }
    int left = box.left + (boxWidth - width) / 2;
    int top = box.top + (boxHeight - height) / 2;
    return RECT{left, top, left + width, top + height};
}

void VLPictureCtrl::OnPaint(HDC dc, const RECT& client)
{
    if (!m_image)
        return;
    RECT r = FitRect(static_cast<int>(m_image->GetWidth()), static_cast<int>(m_image->GetHeight()), client);
    Gdiplus::Graphics g(dc);
    // Bicubic interpolation, since the picture is nearly always drawn at a size other than its
    // own.
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.DrawImage(m_image.get(), static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(r.right - r.left),
                static_cast<INT>(r.bottom - r.top));
}
