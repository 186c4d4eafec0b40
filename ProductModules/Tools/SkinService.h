#pragma once
// The skin service of the standard view: reads a skin folder's look
// document "Look.xml" (colours and images) beside its "main.xml", decodes
// the images into memory and hands out colours, bitmaps and title-bar icons.
// The README describes the look document.

#include "VLString.h"
#include "VLToolsInterface.h"

#include <cstdint>
#include <vector>

// An image decoded into premultiplied 32-bit BGRA pixels, top row first.
struct CSkinImage {
    VLString name;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class CSkinService final : public IVLSkin {
public:
    static constexpr const wchar_t* kLookFileName = L"Look.xml";
    static constexpr const wchar_t* kMainFileName = L"main.xml";
    // Images larger than this on either side are refused (a skin comes from
    // the internet; the limit keeps a hostile one from exhausting memory).
    static constexpr int kMaxImageSide = 4096;

    void SetTitlebarImage(const wchar_t* imageName, int frame) override;
    bool LoadSkin(const wchar_t* folder) override;
    bool IsLoaded() override { return m_loaded; }
    void GetFolder(IVLTextSink& out) override;
    bool GetColor(const wchar_t* name, COLORREF& color) override;
    HBITMAP CreateImage(const wchar_t* name) override;
    HICON CreateTitlebarIcon(int size) override;

    // Drops the loaded skin.
    void Unload();

    // "#RRGGBB" to a colour; false for any other text.
    static bool ParseColor(const VLString& text, COLORREF& color);
    // Resamples premultiplied pixels to width x height by area averaging
    // (each target pixel is the coverage-weighted mean of the source pixels
    // under it), so both shrinking and growing keep edges smooth.
    static std::vector<uint32_t> Resample(const uint32_t* source, int sourceStride, int sourceWidth, int sourceHeight,
                                          int width, int height);

private:
    struct NamedColor {
        VLString name;
        COLORREF color;
    };
    const CSkinImage* FindImage(const wchar_t* name) const;

    bool m_loaded = false;
    VLString m_folder;
    std::vector<NamedColor> m_colors;
    std::vector<CSkinImage> m_images;
    VLString m_titlebarImage;
    int m_titlebarFrame = 0;
};
