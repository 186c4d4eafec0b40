#pragma once
// The browser gate. The product embeds the system's web-browser control, so
// the installer needs it present and at least the configured version
// ("/*/SpecialFeatures/MinIEVersion", "5.0.0.0" when empty). Constructing
// the dialog gathers the facts (the control is created once and released,
// the "Version" value is read, the picture is loaded); CheckBrowser decides;
// when it fails, Run shows the fixed-size dialog that offers the download.

#include "VLFixedOkCancelPopupWnd.h"
#include "VLHandle.h"
#include "VLPictureCtrl.h"
#include "VLStaticText.h"
#include "VLString.h"

#include <cstdint>

class VLToolsHost;

class CNeedInternetExplorerDlg : public VLFixedOkCancelPopupWnd {
public:
    static constexpr UINT kBitmapResource = 253;
    static constexpr int kWidthUnits = 400;
    static constexpr int kResultDownload = kResultOk;
    static constexpr int kResultQuit = kResultCancel;
    static constexpr const wchar_t* kVersionKey = L"Software\\Microsoft\\Internet Explorer";
    static constexpr const wchar_t* kMinimumVersionPath = L"/*/SpecialFeatures/MinIEVersion";
    static constexpr const wchar_t* kDefaultMinimumVersion = L"5.0.0.0";
    static constexpr const wchar_t* kDownloadAddress = L"https://www.microsoft.com/download/internet-explorer.aspx";

    explicit CNeedInternetExplorerDlg(VLToolsHost& tools);

    // Passes when the control could be created and its version is at least
    // the configured minimum.
    bool CheckBrowser() const;
    // Shows the dialog modally (hidden again afterwards): kResultDownload,
    // or kResultQuit for Quit Setup, Escape, the close box or a dialog that
    // could not be made.
    int Run(HWND owner);

    bool IsBrowserPresent() const { return m_browserPresent; }
    uint64_t GetInstalledVersion() const { return m_installedVersion; }
    // The configured minimum, or the default when the configuration has none.
    VLString GetMinimumVersionText() const;

    // The dialog's translated texts (a silent run logs them).
    VLString GetTitle() const;
    VLString GetMessageText() const;  // both paragraphs
    VLString GetQuitText() const;

    // 'a.b.c.d' as a number with a in the highest 16 bits; each part kept to
    // 16 bits, missing parts 0; commas read as dots in a text without dots.
    static uint64_t VersionNumber(const VLString& text);
    // The number back as 'a.b.c.d'.
    static VLString VersionText(uint64_t version);
    // The "Version" value of the key: a string as it is, a DWORD as its
    // decimal text; "1.0.0.0" when the key or the value is missing.
    static VLString ReadVersionText(HKEY root, const wchar_t* keyPath);
    // The installed version against a minimum ("" means the default one).
    static bool VersionSuffices(uint64_t installed, const VLString& minimumText);
    // Creates the browser control and releases it at once; false when it
    // cannot be created (or the attempt faulted).
    static bool CreateBrowserControl();

protected:
    int MeasureContent(int width) override;
    void CreateContent(const RECT& area) override;

private:
    static constexpr int kPictureUnits = 64;
    static constexpr int kGapUnits = 12;
    int TextWidth(int contentWidth) const;

    VLToolsHost& m_tools;
    VLPictureCtrl m_picture;
    VLStaticText m_problemText;
    VLStaticText m_downloadText;
    uint64_t m_installedVersion = 0;
    bool m_browserPresent = false;
    VLUniqueGdiObject m_bitmap;
};
