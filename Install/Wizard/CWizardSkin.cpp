#include "CWizardSkin.h"

#include "VLLayoutUnits.h"
#include "VLLog.h"
#include "VLSkin.h"
#include "VLToolsHost.h"

#include <memory>

namespace {

struct PartNames {
    VLSkin::Part part;
    const wchar_t* background;
    const wchar_t* text;
    const wchar_t* title;  // null: the part has no title colour
    const wchar_t* line;   // null: the part has no line
};

const PartNames kParts[] = {
    {VLSkin::Part::Header, L"Header Background", L"Header Text", L"Header Title", L"Header Line"},
    {VLSkin::Part::Page, L"Page Background", L"Page Text", nullptr, nullptr},
    {VLSkin::Part::Buttons, L"Buttons Background", L"Buttons Text", nullptr, L"Buttons Line"},
};

}  // namespace

bool ApplyProductSkin(const VLToolsHost& tools)
{
    if (tools.GetSkinFolder().IsEmpty())
        return false;
    // Icon sizes follow the DPI, which the process must know first.
    VLLayoutUnits::EnableDpiAwareness();
    auto skin = std::make_unique<VLSkin>();
    VLString parts;
    for (const PartNames& names : kParts) {
        // A part is skinned only with both its colours, so a skin never
        // pairs its own background with the system's text colour.
        COLORREF background = 0, text = 0, extra = 0;
        if (!tools.GetSkinColor(names.background, background) || !tools.GetSkinColor(names.text, text))
            continue;
        skin->SetColors(names.part, background, text);
        if (names.title && tools.GetSkinColor(names.title, extra))
            skin->SetTitleColor(names.part, extra);
        if (names.line && tools.GetSkinColor(names.line, extra))
            skin->SetLineColor(names.part, extra);
        parts += VLString(parts.IsEmpty() ? L"" : L", ") + names.background;
    }
    if (skin->GetLook(VLSkin::Part::Header))
        skin->SetHeaderImage(tools.CreateSkinImage(L"Header"));
    skin->SetWindowIcons(tools.CreateSkinTitlebarIcon(::GetSystemMetrics(SM_CXICON)),
                         tools.CreateSkinTitlebarIcon(::GetSystemMetrics(SM_CXSMICON)));
    // The tools module outlives every window (it is unloaded after the wizard).
    skin->SetWindowIconSource([&tools](int size) { return tools.CreateSkinTitlebarIcon(size); });
    VLLog::WriteFormat(L"ApplyProductSkin", L"Skin \"%s\": %s; header image %s; title-bar icon %s",
                       tools.GetSkinFolder(), parts.IsEmpty() ? VLString(L"no colours") : parts,
                       skin->HasHeaderImage() ? L"yes" : L"no", skin->GetLargeIcon() ? L"yes" : L"no");
    VLSkin::SetCurrent(std::move(skin));
    return true;
}
