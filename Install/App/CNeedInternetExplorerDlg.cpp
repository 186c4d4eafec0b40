/*
 * Implements the browser gate dialog: the constructor probes for the system web browser control,
 * reads the installed browser version from the registry and loads the picture, and CheckBrowser
 * compares that version with the configured minimum. Versions are packed into 64-bit numbers, 16
 * bits a part, so a plain integer comparison orders them. Run builds a fixed-size popup whose
 * content is sized by MeasureContent and laid out by CreateContent, with the picture on the left
 * and the two translated paragraphs stacked to its right.
 */
#include "CNeedInternetExplorerDlg.h"

#include "CLayoutHelper.h"
#include "VLFaultGuard.h"
#include "VLLayoutUnits.h"
#include "VLStringArray.h"
#include "VLToolsHost.h"

#include <algorithm>
#include <string>

using VLLayoutUnits::Scale;

namespace {

// The system's web browser control.
constexpr CLSID kBrowserControl = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

// Kept as source texts and translated on each use, by the message text, the measuring and the
// layout alike.
constexpr const wchar_t kProblem[] =
    L"Install Wizard did not detect a new enough version of Microsoft Internet Explorer.  Setup cannot continue.";
constexpr const wchar_t kDownload[] =
    L"Click on 'Download' to download and install the latest version of Internet Explorer.  "
    L"Please re-run setup after installing Internet Explorer.";

// Runs inside VLRunContained; the flag behind context is set only when an instance was made, and
// the instance is released at once because only its creation matters.
void TryCreateBrowserControl(void* context)
{
    IUnknown* control = nullptr;
    if (SUCCEEDED(::CoCreateInstance(kBrowserControl, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void**>(&control))) &&
        control != nullptr) {
        control->Release();
        *static_cast<bool*>(context) = true;
    }
}

}  // namespace

CNeedInternetExplorerDlg::CNeedInternetExplorerDlg(VLToolsHost& tools) : m_tools(tools)
{
    m_browserPresent = CreateBrowserControl();
    m_installedVersion = VersionNumber(ReadVersionText(HKEY_LOCAL_MACHINE, kVersionKey));
    // A failed load leaves m_bitmap invalid, and CreateContent then leaves the picture control
    // empty.
    m_bitmap.Reset(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kBitmapResource), IMAGE_BITMAP, 0, 0,
                                LR_CREATEDIBSECTION));
}

bool CNeedInternetExplorerDlg::CreateBrowserControl()
{
    // The control's code is the system's, not ours: a fault inside it counts
    // as a missing control. The contained call gives it an apartment of its own.
    bool created = false;
    // True needs both a clean return from the contained call and the flag set by the creation.
    return VLRunContained(TryCreateBrowserControl, &created) && created;
}

uint64_t CNeedInternetExplorerDlg::VersionNumber(const VLString& text)
{
    VLString dotted = text;
    // Commas become dots only when the text has no dot at all, e.g. "6,0,2900,2180" becomes
    // "6.0.2900.2180", while "6.0,1" is split on dots alone.
    if (dotted.Find(L'.') < 0 && dotted.Find(L',') >= 0)
        dotted.Replace(L',', L'.');
    VLStringArray parts;
    parts.Split(dotted, L".");
    uint64_t number = 0;
    // Exactly four parts are packed, highest first; extra parts are ignored and missing ones are
    // 0, e.g. "11.0.5" gives 11<<48 | 5<<16.
    for (int i = 0; i < 4; ++i) {
        // Masking to 16 bits keeps a part from spilling into its neighbour; 70000 is kept as 4464.
        const uint64_t part = i < parts.GetCount() ? static_cast<uint64_t>(parts[i].ToInt()) & 0xFFFF : 0;
        number = (number << 16) | part;
    }
    return number;
}

VLString CNeedInternetExplorerDlg::VersionText(uint64_t version)
{
    // Reverses VersionNumber; a masked part comes back as its packed value, not its original text.
    return VLString::Format(L"%d.%d.%d.%d", static_cast<int>(version >> 48), static_cast<int>((version >> 32) & 0xFFFF),
                            static_cast<int>((version >> 16) & 0xFFFF), static_cast<int>(version & 0xFFFF));
}

VLString CNeedInternetExplorerDlg::ReadVersionText(HKEY root, const wchar_t* keyPath)
{
    VLUniqueKey key;
    if (::RegOpenKeyExW(root, keyPath, 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return L"1.0.0.0";
    DWORD type = 0;
    DWORD size = 0;
    // A first query with no buffer learns the value's type and byte size.
    if (::RegQueryValueExW(key.Get(), L"Version", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return L"1.0.0.0";
    if (type == REG_DWORD) {
        DWORD value = 0;
        size = sizeof value;
        if (::RegGetValueW(key.Get(), nullptr, L"Version", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
            return L"1.0.0.0";
        // A DWORD version becomes its decimal text, which VersionNumber reads as the first part
        // only, e.g. 9 becomes "9" and then 9.0.0.0.
        return VLString::Format(L"%u", static_cast<unsigned>(value));
    }
    // RegGetValueW terminates the text, whatever was stored.
    size += 2 * sizeof(wchar_t);
    // The zero-filled buffer has one character more than the enlarged size, so it is never smaller
    // than the byte count passed with it.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegGetValueW(key.Get(), nullptr, L"Version", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                       text.data(), &size) != ERROR_SUCCESS)
        return L"1.0.0.0";
    // Built from c_str, so the text ends at the first null rather than at the buffer's length.
    return VLString(text.c_str());
}

bool CNeedInternetExplorerDlg::VersionSuffices(uint64_t installed, const VLString& minimumText)
{
    return installed >= VersionNumber(minimumText.IsEmpty() ? VLString(kDefaultMinimumVersion) : minimumText);
}

VLString CNeedInternetExplorerDlg::GetMinimumVersionText() const
{
    VLString minimum = m_tools.GetConfigText(kMinimumVersionPath);
    return minimum.IsEmpty() ? VLString(kDefaultMinimumVersion) : minimum;
}

bool CNeedInternetExplorerDlg::CheckBrowser() const
{
    // The version only counts when the control was created; a missing control fails whatever its
    // version.
    return m_browserPresent && VersionSuffices(m_installedVersion, GetMinimumVersionText());
}

VLString CNeedInternetExplorerDlg::GetTitle() const
{
    return m_tools.Translate(L"Internet Explorer Warning");
}

VLString CNeedInternetExplorerDlg::GetMessageText() const
{
    return m_tools.Translate(kProblem) + L"\r\n\r\n" + m_tools.Translate(kDownload);
}

VLString CNeedInternetExplorerDlg::GetQuitText() const
{
    return m_tools.Translate(L"Quit Setup");
}

int CNeedInternetExplorerDlg::Run(HWND owner)
{
    VLLayoutUnits::EnableDpiAwareness();
    if (!CreateFixed(GetTitle(), kWidthUnits, m_tools.Translate(L"Download"), GetQuitText(), owner,
                     L"CNeedInternetExplorerDlg"))
        return kResultQuit;
    const int result = RunModal();
    Destroy();
    return result == kResultDownload ? kResultDownload : kResultQuit;
}

int CNeedInternetExplorerDlg::TextWidth(int contentWidth) const
{
    // The text column gets the content width less the picture and gap, but at least Scale(100);
    // e.g. at scale one, 400 pixels leave 400 - (64 + 12) = 324.
    return std::max(contentWidth - Scale(kPictureUnits + kGapUnits), Scale(100));
}

int CNeedInternetExplorerDlg::MeasureContent(int width)
{
    const int textWidth = TextWidth(width);
    HFONT font = VLLayoutUnits::GetFont();
    // Measured with the same width and font as CreateContent, so the popup's height matches the
    // texts it lays out.
    const int texts = CLayoutHelper::MeasureTextHeight(m_tools.Translate(kProblem), textWidth, font) +
                      Scale(kGapUnits) +
                      CLayoutHelper::MeasureTextHeight(m_tools.Translate(kDownload), textWidth, font);
    // The content is as tall as both paragraphs and the gap between them, but never shorter than
    // the picture.
    return std::max(texts, Scale(kPictureUnits));
}

void CNeedInternetExplorerDlg::CreateContent(const RECT& area)
{
    const int picture = Scale(kPictureUnits);
    // The bitmap is attached only when the control was made and the image loaded; neither failure
    // stops the rest of the layout.
    if (m_picture.Create(m_hwnd, RECT{area.left, area.top, area.left + picture, area.top + picture}, 0) &&
        m_bitmap.IsValid())
        (void)m_picture.SetBitmap(static_cast<HBITMAP>(m_bitmap.Get()));

    const int left = area.left + picture + Scale(kGapUnits);
    const int textWidth = TextWidth(area.right - area.left);
    HFONT font = VLLayoutUnits::GetFont();
    const VLString problem = m_tools.Translate(kProblem);
    const int problemHeight = CLayoutHelper::MeasureTextHeight(problem, textWidth, font);
    VLControl::CreateArgs args;
    args.parent = m_hwnd;
    args.text = problem;
    args.rect = RECT{left, area.top, left + textWidth, area.top + problemHeight};
    (void)m_problemText.Create(args);

    const VLString download = m_tools.Translate(kDownload);
    // The second paragraph starts one gap below the first one's measured height, matching the sum
    // in MeasureContent.
    const int top = area.top + problemHeight + Scale(kGapUnits);
    args.text = download;
    args.rect = RECT{left, top, left + textWidth, top + CLayoutHelper::MeasureTextHeight(download, textWidth, font)};
    (void)m_downloadText.Create(args);
}
