#pragma once
// Decodes picture files (PNG, JPEG; GDI+) - at once, or on a worker thread
// of its own, so that a window can have its next picture ready without
// decoding on its own thread while that thread has other work to pump for.

#include "VLString.h"
#include "VLThread.h"

#include <memory>

namespace Gdiplus {
class Bitmap;
}

// The picture in a bitmap of its own (GDI+ keeps a decoded file open; the
// copy does not); null when the file cannot be read or decoded.
std::unique_ptr<Gdiplus::Bitmap> VLDecodePicture(const VLString& path);
// A 32-bit copy of a decoded picture; null when there is none to copy.
std::unique_ptr<Gdiplus::Bitmap> VLCopyPicture(Gdiplus::Bitmap* source);

class VLPictureLoader final : public VLThread {
public:
    VLPictureLoader();
    ~VLPictureLoader() override;

    // Starts decoding `path` on the worker; a decode still running is
    // waited for and its picture dropped. False when the worker cannot start.
    bool Begin(const VLString& path);
    // The picture of `path` once its decode ended; null when another file
    // (or none) was begun, or the decode failed. The loader is free again.
    std::unique_ptr<Gdiplus::Bitmap> Take(const VLString& path);

protected:
    bool Run() override;

private:
    VLString m_path;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
};
