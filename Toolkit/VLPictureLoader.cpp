#include "VLPictureLoader.h"

#include "VLHandle.h"

#include <algorithm>

#include <objidl.h>  // PROPID, which the lean Windows headers leave out
// GDI+ headers expect min and max, which NOMINMAX removes.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace {

// GDI+ is started once, on first use on the owner's thread (never first on
// a worker), and stays for the process's life.
bool EnsureGdiplus()
{
    static ULONG_PTR token = 0;
    static const bool started = [] {
        Gdiplus::GdiplusStartupInput input;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return started;
}

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> VLDecodePicture(const VLString& path)
{
    if (path.IsEmpty() || !EnsureGdiplus())
        return nullptr;
    // GDI+ keeps the file open while the Image lives; a copy in memory lets
    // the installer move or delete the file meanwhile.
    std::unique_ptr<Gdiplus::Bitmap> file(Gdiplus::Bitmap::FromFile(path.GetString()));
    if (!file || file->GetLastStatus() != Gdiplus::Ok || file->GetWidth() == 0 || file->GetHeight() == 0)
        return nullptr;
    auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(file->GetWidth()),
                                                  static_cast<INT>(file->GetHeight()), PixelFormat32bppARGB);
    if (copy->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    Gdiplus::Graphics g(copy.get());
    if (g.DrawImage(file.get(), 0, 0, static_cast<INT>(file->GetWidth()), static_cast<INT>(file->GetHeight())) !=
        Gdiplus::Ok)
        return nullptr;
    return copy;
}

VLPictureLoader::VLPictureLoader()
{
    // A decode cannot be broken off; ending the thread inside GDI+ would
    // leave GDI+ locked for the whole process.
    SetAllowHardKill(false);
}

VLPictureLoader::~VLPictureLoader()
{
    Stop();
}

bool VLPictureLoader::Begin(const VLString& path)
{
    Stop();
    m_bitmap.reset();
    m_path = path;
    if (!EnsureGdiplus())
        return false;
    return Start(THREAD_PRIORITY_BELOW_NORMAL);
}

std::unique_ptr<Gdiplus::Bitmap> VLPictureLoader::Take(const VLString& path)
{
    const bool mine = !m_path.IsEmpty() && m_path.CompareNoCase(path) == 0;
    Stop();  // waits for the decode to end
    m_path.Empty();
    std::unique_ptr<Gdiplus::Bitmap> bitmap = std::move(m_bitmap);
    return mine ? std::move(bitmap) : nullptr;
}

bool VLPictureLoader::Run()
{
    // Decoders may be COM objects; this thread has an apartment of its own.
    VLComInit com;
    m_bitmap = VLDecodePicture(m_path);
    return m_bitmap != nullptr;
}
