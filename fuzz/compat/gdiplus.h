#pragma once
// The part of GDI+ the skin service uses, for the native fuzzing build only.
// Images are not decoded here: a "bitmap" is any file of the in-memory table,
// its first two bytes giving its width and height (see GdiplusStandins.cpp),
// and every file asked for is recorded, so a target can check which files a
// reader opens.

#include <windows.h>

#include <string>
#include <vector>

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, FileNotFound = 10 };
enum ImageLockMode { ImageLockModeRead = 1 };
typedef int PixelFormat;
#define PixelFormat32bppPARGB 0xE200B

struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
};

struct Rect {
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
    INT X, Y, Width, Height;
};

struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    PixelFormat PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

class Bitmap {
public:
    static Bitmap* FromFile(const WCHAR* path, BOOL useIcm = FALSE);
    ~Bitmap() = default;
    Status GetLastStatus() const { return m_status; }
    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);

private:
    Status m_status = GenericError;
    UINT m_width = 0;
    UINT m_height = 0;
    std::vector<uint32_t> m_pixels;
};

}  // namespace Gdiplus

// Every path Bitmap::FromFile was asked for since the last call.
std::vector<std::u16string> FuzzTakeImagePaths();
