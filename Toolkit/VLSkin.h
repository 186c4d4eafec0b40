#pragma once
// The look the toolkit draws its windows with: colours for the header band,
// the page area and the button row, an image for the header band, and the
// title-bar icons. Without a current skin, and for every part the skin
// leaves out, windows keep the system's colours: the toolkit's own look.
//
// One skin is current for the process. Set it before the first window is
// created; windows read it whenever they paint.

#include <windows.h>

#include <functional>
#include <memory>

#include "VLHandle.h"

class VLSkin {
public:
    // The areas a window can belong to (VLWnd::GetSkinPart).
    enum class Part { None, Header, Page, Buttons };

    struct PartLook {
        COLORREF background = 0;
        COLORREF text = 0;
        COLORREF title = 0;  // bold lines (the header's title); the text colour unless set
        COLORREF line = 0;   // the line that separates the part from the page
        bool hasLine = false;
        HBRUSH brush = nullptr;  // of the background, owned by the skin
    };

    VLSkin();
    ~VLSkin();
    VLSkin(const VLSkin&) = delete;
    VLSkin& operator=(const VLSkin&) = delete;

    // A part is drawn with the skin once it has its background and text colours.
    void SetColors(Part part, COLORREF background, COLORREF text);
    void SetTitleColor(Part part, COLORREF title);
    void SetLineColor(Part part, COLORREF line);
    // Null for a part the skin leaves to the system (and for Part::None).
    const PartLook* GetLook(Part part) const;

    // A 32-bit DIB section, alpha premultiplied, stretched over the header band.
    void SetHeaderImage(VLUniqueGdiObject bitmap);
    bool HasHeaderImage() const { return m_headerImage.IsValid(); }
    // Draws the header image stretched over `rect` (smoothly); false when there is none.
    bool DrawHeaderImage(HDC dc, const RECT& rect) const;

    void SetWindowIcons(VLUniqueIcon large, VLUniqueIcon small);
    // Where title-bar icons of other sizes come from (a window that moves to
    // a monitor of another DPI makes its icons again at the new size).
    void SetWindowIconSource(std::function<VLUniqueIcon(int size)> source);
    // A title-bar icon of `size` pixels made from the skin's source; null
    // when the skin has no source.
    VLUniqueIcon CreateWindowIcon(int size) const;
    HICON GetLargeIcon() const { return static_cast<HICON>(m_largeIcon.Get()); }
    HICON GetSmallIcon() const { return static_cast<HICON>(m_smallIcon.Get()); }

    // The current skin, null for the system's look.
    static const VLSkin* GetCurrent() noexcept;
    // Makes `skin` current (null: back to the system's look).
    static void SetCurrent(std::unique_ptr<VLSkin> skin) noexcept;
    // The current skin's look of a part, null when there is none.
    static const PartLook* CurrentLook(Part part) noexcept;

private:
    static constexpr int kPartCount = 4;
    struct Slot {
        PartLook look;
        bool hasColors = false;
        bool hasTitle = false;
        VLUniqueGdiObject brush;
    };
    Slot m_parts[kPartCount];
    VLUniqueGdiObject m_headerImage;
    VLUniqueIcon m_largeIcon;
    VLUniqueIcon m_smallIcon;
    std::function<VLUniqueIcon(int)> m_iconSource;
};
