// The GDI+ stand-in (see gdiplus.h): a file of the in-memory table is an
// image of (1 + first byte % 64) x (1 + second byte % 64) pixels whose
// colours are its remaining bytes, repeated.

#include <gdiplus.h>

#include "Standins.h"

#include <mutex>

namespace {
// g_pathsLock guards g_paths, which holds the path of every Bitmap::FromFile call in call order.
std::mutex g_pathsLock;
std::vector<std::u16string> g_paths;
}  // namespace

// Swaps the list out under the lock, so each path is returned once and the list starts empty
// again.
std::vector<std::u16string> FuzzTakeImagePaths()
{
    std::lock_guard<std::mutex> lock(g_pathsLock);
    std::vector<std::u16string> paths;
    paths.swap(g_paths);
    return paths;
}

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*)
{
    *token = 1;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

Bitmap* Bitmap::FromFile(const WCHAR* path, BOOL)
{
    const std::u16string name(reinterpret_cast<const char16_t*>(path));
    {
        std::lock_guard<std::mutex> lock(g_pathsLock);
        g_paths.push_back(name);
    }
    auto* bitmap = new Bitmap;
    std::vector<unsigned char> bytes;
    // A missing file, or one under two bytes, still yields a bitmap object, but with status
    // FileNotFound rather than a null pointer.
    if (!FuzzGetFile(name, bytes) || bytes.size() < 2) {
        bitmap->m_status = FileNotFound;
        return bitmap;
    }
    bitmap->m_status = Ok;
    // Example: leading bytes 0x41 and 0x02 give a width of 1 + 65 % 64 = 2 and a height of 1 + 2 =
    // 3.
    bitmap->m_width = 1 + bytes[0] % 64;
    bitmap->m_height = 1 + bytes[1] % 64;
    bitmap->m_pixels.resize(size_t(bitmap->m_width) * bitmap->m_height);
    for (size_t i = 0; i < bitmap->m_pixels.size(); ++i) {
        // Pixel i uses byte 2 + i % (size - 2). With exactly two bytes every pixel uses 0xFF. The
        // multiply copies the byte into all four channels, so 0x40 becomes 0x40404040.
        const unsigned char b = bytes.size() > 2 ? bytes[2 + i % (bytes.size() - 2)] : 0xFF;
        bitmap->m_pixels[i] = 0x01010101u * b;
    }
    return bitmap;
}

Status Bitmap::LockBits(const Rect* rect, UINT, PixelFormat, BitmapData* data)
{
    // Only a lock of the whole image at origin (0,0) on a successfully loaded bitmap is accepted.
    if (m_status != Ok || !rect || rect->X || rect->Y || rect->Width != INT(m_width) || rect->Height != INT(m_height))
        return InvalidParameter;
    data->Width = m_width;
    data->Height = m_height;
    data->Stride = INT(m_width * 4);
    data->PixelFormat = PixelFormat32bppPARGB;
    data->Scan0 = m_pixels.data();
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData*)
{
    return Ok;
}

}  // namespace Gdiplus
