#include "VLPictureLoader.h"

#include "VLHandle.h"

#include "VLGdiplus.h"

std::unique_ptr<Gdiplus::Bitmap> VLDecodePicture(const VLString& path)
{
    if (path.IsEmpty() || !VLGdiplus::Ensure())
        return nullptr;
    // GDI+ keeps the file open while the Image lives; a copy in memory lets
    // the installer move or delete the file meanwhile.
    std::unique_ptr<Gdiplus::Bitmap> file(Gdiplus::Bitmap::FromFile(path.GetString()));
    return VLCopyPicture(file.get());
}

std::unique_ptr<Gdiplus::Bitmap> VLCopyPicture(Gdiplus::Bitmap* source)
{
    if (source == nullptr || source->GetLastStatus() != Gdiplus::Ok || source->GetWidth() == 0 ||
        source->GetHeight() == 0)
        return nullptr;
    auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(source->GetWidth()),
                                                  static_cast<INT>(source->GetHeight()), PixelFormat32bppARGB);
    if (copy->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    Gdiplus::Graphics g(copy.get());
    if (g.DrawImage(source, 0, 0, static_cast<INT>(source->GetWidth()), static_cast<INT>(source->GetHeight())) !=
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
    if (!VLGdiplus::Ensure())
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
