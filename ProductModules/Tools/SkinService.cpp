/*
 * Loads a skin folder into memory and hands out its colours and images as new GDI objects.
 * LoadSkin requires a main.xml with a QBMS element and a Look.xml whose QBLK element has version
 * 1.0 or more. It then reads each named Color and Image child into local lists, decoding images
 * through a GDI+ session that lasts only for the load. Those lists replace the service's state
 * only once the whole document has been read. GetColor, CreateImage and CreateTitlebarIcon look
 * names up without case in that state, and each call builds a new object.
 */
#include "SkinService.h"

#include "ToolsSinks.h"
#include "VLXmlDocument.h"
#include "ZipArchive.h"

#include <algorithm>
#include <cwctype>
#include <memory>

#include <objidl.h>  // PROPID, which the lean Windows headers leave out
// GDI+ headers expect min and max, which NOMINMAX removes.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace {

// GDI+ for the length of one skin load: the decoded pixels are plain memory,
// so nothing of GDI+ outlives the load (or the module).
class CGdiplusSession {
public:
    // GdiplusStartup must succeed before any Bitmap is made; m_started records the result so the
    // destructor shuts down only a session that started, and LoadSkin skips images when none did.
    CGdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~CGdiplusSession()
    {
        if (m_started)
            Gdiplus::GdiplusShutdown(m_token);
    }
    // A copy would call GdiplusShutdown a second time with the same token.
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;
    bool IsStarted() const { return m_started; }

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

// Decodes any image GDI+ reads (PNG, BMP, JPEG, GIF, ICO) into premultiplied pixels.
bool DecodeImage(const VLString& path, CSkinImage& image)
{
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromFile(path.GetString()));
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok)
        return false;
    const int width = static_cast<int>(bitmap->GetWidth());
    const int height = static_cast<int>(bitmap->GetHeight());
    // The side limit bounds the buffer at 4096 by 4096 pixels, which is 64 MiB of 4-byte pixels.
    if (width <= 0 || height <= 0 || width > CSkinService::kMaxImageSide || height > CSkinService::kMaxImageSide)
        return false;
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    // Locking in PixelFormat32bppPARGB has GDI+ convert any source format to premultiplied BGRA,
    // the form Resample and MakeDib expect.
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return false;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    // Rows are copied one at a time because Stride may exceed width times four; the ptrdiff_t cast
    // keeps a negative stride correct.
    for (int y = 0; y < height; ++y) {
        const auto* row = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        std::copy_n(reinterpret_cast<const uint32_t*>(row), width,
                    image.pixels.data() + static_cast<size_t>(y) * width);
    }
    bitmap->UnlockBits(&data);
    return true;
}

// A 32-bit top-down DIB section holding the pixels; null on failure.
HBITMAP MakeDib(const uint32_t* pixels, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of pixels is the top row, as in
    // CSkinImage.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr || bits == nullptr)
        return nullptr;
    std::copy_n(pixels, static_cast<size_t>(width) * height, static_cast<uint32_t*>(bits));
    ::GdiFlush();
    return dib;
}

// A folder counts as a skin only if main.xml loads and has a QBMS element at its top level.
bool IsSkinMainDocument(const VLString& folder)
{
    VLXmlDocument main;
    if (!main.Load(folder + CSkinService::kMainFileName))
        return false;
    main.ResetPos();
    return main.FindElem(L"QBMS");
}

}  // namespace

void CSkinService::SetTitlebarImage(const wchar_t* imageName, int frame)
{
    m_titlebarImage = imageName != nullptr ? imageName : L"";
    m_titlebarFrame = frame;
}

void CSkinService::Unload()
{
    m_loaded = false;
    m_folder.Empty();
    m_colors.clear();
    m_images.clear();
}

bool CSkinService::LoadSkin(const wchar_t* folder)
{
    // Unloading first means a failed load leaves no skin loaded at all.
    Unload();
    if (folder == nullptr || folder[0] == 0)
        return false;
    VLString base = folder;
    // The folder is kept with a trailing backslash so file names append directly: C:\Skins\Blue
    // becomes C:\Skins\Blue\.
    if (base.GetLast() != L'\\')
        base += L'\\';
    if (!IsSkinMainDocument(base))
        return false;

    VLXmlDocument look;
    if (!look.Load(base + kLookFileName))
        return false;
    look.ResetPos();
    if (!look.FindElem(L"QBLK") || look.GetAttrib(L"version").ToDouble() < 1.0)
        return false;

    std::vector<NamedColor> colors;
    std::vector<CSkinImage> images;
    // The session spans only the loop below; decoded pixels are plain vectors, so no GDI+ object
    // survives it.
    CGdiplusSession gdiplus;
    look.IntoElem();
    while (look.FindElem()) {
        const VLString tag = look.GetTagName();
        const VLString name = look.GetAttrib(L"name");
        if (name.IsEmpty())
            continue;
        if (tag.EqualsNoCase(L"Color")) {
            COLORREF color = 0;
            if (!ParseColor(look.GetAttrib(L"value"), color))
                continue;  // a colour it cannot read is one the skin does not set
            // A repeated name replaces the earlier value, so the last Color of a name wins; the
            // same holds for images below.
            auto same = std::find_if(colors.begin(), colors.end(),
                                     [&](const NamedColor& c) { return c.name.EqualsNoCase(name); });
            if (same != colors.end())
                same->color = color;
            else
                colors.push_back({name, color});
        } else if (tag.EqualsNoCase(L"Image")) {
            // Only files inside the skin folder: no absolute paths, drives or "..".
            VLString relative;
            CSkinImage image;
            // A bad image is skipped rather than failing the skin: GDI+ not started, a file path
            // that leaves the folder, or a file that does not decode.
            if (!gdiplus.IsStarted() || !CZipArchive::SafeRelativePath(look.GetAttrib(L"file"), relative) ||
                !DecodeImage(base + relative, image))
                continue;
            image.name = name;
            auto same = std::find_if(images.begin(), images.end(),
                                     [&](const CSkinImage& i) { return i.name.EqualsNoCase(name); });
            if (same != images.end())
                *same = std::move(image);
            else
                images.push_back(std::move(image));
        }
    }
    // The service's state changes only here, after the whole document has been read.
    m_folder = base;
    m_colors = std::move(colors);
    m_images = std::move(images);
    m_loaded = true;
    return true;
}

void CSkinService::GetFolder(IVLTextSink& out)
{
    if (m_loaded)
        SinkSet(out, m_folder);
}

bool CSkinService::GetColor(const wchar_t* name, COLORREF& color)
{
    if (!m_loaded || name == nullptr)
        return false;
    for (const NamedColor& c : m_colors) {
        if (c.name.EqualsNoCase(name)) {
            color = c.color;
            return true;
        }
    }
    return false;
}

// The returned pointer refers into m_images and stays valid only until the next LoadSkin or
// Unload.
const CSkinImage* CSkinService::FindImage(const wchar_t* name) const
{
    if (!m_loaded || name == nullptr)
        return nullptr;
    for (const CSkinImage& image : m_images) {
        if (image.name.EqualsNoCase(name))
            return &image;
    }
    return nullptr;
}

HBITMAP CSkinService::CreateImage(const wchar_t* name)
{
    const CSkinImage* image = FindImage(name);
    // The pixels are copied into the DIB, so the caller's bitmap does not depend on the skin
    // staying loaded.
    return image != nullptr ? MakeDib(image->pixels.data(), image->width, image->height) : nullptr;
}

HICON CSkinService::CreateTitlebarIcon(int size)
{
    const CSkinImage* image = FindImage(m_titlebarImage);
    if (image == nullptr || size <= 0 || size > kMaxImageSide || m_titlebarFrame < 0)
        return nullptr;
    // Frames are squares side by side, as high as the image.
    const int side = image->height;
    // Frame n starts at column n times the height: in a 96x32 strip frame 2 starts at 64 and fits
    // (64 + 32 = 96), while frame 3 would end at 128 and gives null. Using long long keeps the
    // product from overflowing int.
    const long long left = static_cast<long long>(m_titlebarFrame) * side;
    if (left + side > image->width)
        return nullptr;
    // Offsetting the source to the frame's left column and passing the full image width as stride
    // makes Resample read only that square.
    std::vector<uint32_t> pixels = Resample(image->pixels.data() + left, image->width, side, side, size, size);
    // Icons take straight alpha, not premultiplied.
    for (uint32_t& p : pixels) {
        const uint32_t a = p >> 24;
        if (a == 0 || a == 255)
            continue;
        uint32_t channels[3];
        for (int c = 0; c < 3; ++c)
            channels[c] = std::min<uint32_t>(255, (((p >> (8 * c)) & 0xFF) * 255 + a / 2) / a);
        p = (a << 24) | (channels[2] << 16) | (channels[1] << 8) | channels[0];
    }
    HBITMAP color = MakeDib(pixels.data(), size, size);
    if (color == nullptr)
        return nullptr;
    // An all-zero mask: the colour bitmap's alpha decides what is drawn.
    std::vector<uint8_t> maskBits(static_cast<size_t>((size + 15) / 16 * 2) * size, 0);
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, maskBits.data());
    HICON icon = nullptr;
    if (mask != nullptr) {
        ICONINFO info{TRUE, 0, 0, mask, color};
        // CreateIconIndirect copies both bitmaps, so they are deleted here in every case and the
        // caller owns only the icon.
        icon = ::CreateIconIndirect(&info);
        ::DeleteObject(mask);
    }
    ::DeleteObject(color);
    return icon;
}

bool CSkinService::ParseColor(const VLString& text, COLORREF& color)
{
    VLString value = text;
    value.Trim();
    // Only '#' plus six hex digits after trimming passes: ' #1A2B3C ' is accepted, while '#FFF'
    // and '1A2B3C' are refused.
    if (value.GetLength() != 7 || value[0] != L'#')
        return false;
    for (int i = 1; i < 7; ++i) {
        if (!std::iswxdigit(value[i]))
            return false;
    }
    const auto rgb = static_cast<unsigned>(VLString::ToHex64(value.GetString() + 1));
    // The text is ordered red, green, blue, but COLORREF keeps red in the low byte, so the bytes
    // are split and repacked: #1A2B3C gives red 0x1A, green 0x2B, blue 0x3C.
    color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return true;
}

std::vector<uint32_t> CSkinService::Resample(const uint32_t* source, int sourceStride, int sourceWidth,
                                             int sourceHeight, int width, int height)
{
    // The output is zero-filled first, so invalid source or target sizes give transparent pixels.
    std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0);
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0)
        return out;
    // Each target pixel covers a box of scale source pixels. When shrinking 3 to 2, target 0
    // covers 0 to 1.5, taking source 0 at weight 1 and source 1 at 0.5.
    const double scaleX = static_cast<double>(sourceWidth) / width;
    const double scaleY = static_cast<double>(sourceHeight) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * scaleY, y1 = (y + 1) * scaleY;
        for (int x = 0; x < width; ++x) {
            const double x0 = x * scaleX, x1 = (x + 1) * scaleX;
            double sum[4] = {0, 0, 0, 0};
            double area = 0;
            // Loops start at the box's first whole source pixel and stop at the box end or the
            // image edge. When growing 1 to 2, target 1 covers 0.5 to 1 and takes source 0 at
            // weight 0.5.
            for (int sy = static_cast<int>(y0); sy < sourceHeight && sy < y1; ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < sourceWidth && sx < x1; ++sx) {
                    const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    if (w <= 0)
                        continue;
                    const uint32_t p = source[static_cast<size_t>(sy) * sourceStride + sx];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += w * ((p >> (8 * c)) & 0xFF);
                    area += w;
                }
            }
            uint32_t pixel = 0;
            for (int c = 0; c < 4 && area > 0; ++c)
                pixel |= static_cast<uint32_t>(std::min(255.0, sum[c] / area + 0.5)) << (8 * c);
            out[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return out;
}
