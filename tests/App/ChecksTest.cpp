// The environment checks' parts in this process, on the real registry, the
// real tools module and real windows: the administrator probe, the browser
// gate's version rules and facts, and its dialog answered from another thread.
#include "AdministratorProbe.h"
#include "CNeedInternetExplorerDlg.h"
#include "ToolsModuleFixture.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"
#include "VLToolsHost.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace vltest;

namespace {

const wchar_t kRightsCheck[] = L"Software\\Velmora Labs\\Rights Check";

std::vector<std::wstring> ValueNames(HKEY root, const wchar_t* path)
{
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}


}  // namespace

TEST(AdministratorProbe, PassesForAnAdministratorAndFailsOnALeftoverOrWithoutRights)
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRightsCheck);

    // An administrator: the probe's key and value come and go; the product's root stays.
    EXPECT_TRUE(RunAdministratorProbe(HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kRightsCheck));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Velmora Labs"));

    // A "Rights Check" left with a sub-key: the value is written and removed,
    // but the key itself cannot be, so even an administrator fails.
    HKEY leftover = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kRightsCheck) + L"\\Leftover").c_str(), 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &leftover, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(leftover);
    EXPECT_FALSE(RunAdministratorProbe(HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, std::wstring(kRightsCheck) + L"\\Leftover"));
    EXPECT_TRUE(ValueNames(HKEY_LOCAL_MACHINE, kRightsCheck).empty());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRightsCheck);

    // A root that refuses new keys (the test seam's deleted key) fails at
    // the first step and writes nothing.
    HKEY refusing = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Probe Test", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &refusing, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Probe Test"), ERROR_SUCCESS);
    EXPECT_FALSE(RunAdministratorProbe(refusing));
    RegCloseKey(refusing);
}

TEST(BrowserGate, VersionNumbersCompareAsTheirParts)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* as;  // the same number written as a.b.c.d
    };
    const Case cases[] = {
        {L"9,0,1,2", L"9.0.1.2"},           // commas read as dots
        {L"11.0.9600.19596", L"11.0.9600.19596"},
        {L"7", L"7.0.0.0"},                  // missing parts are 0
        {L"", L"0.0.0.0"},
        {L"1.2.3.4.5", L"1.2.3.4"},          // a fifth part is not read
        {L"70000.1", L"4464.1.0.0"},         // each part kept to 16 bits
        {L"1,2.3", L"1.3.0.0"},              // with a dot, a comma stays and ends the part
        {L" 6.0.2900.2180", L"6.0.2900.2180"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CNeedInternetExplorerDlg::VersionNumber(c.text), CNeedInternetExplorerDlg::VersionNumber(c.as))
            << Narrow(c.text);
        EXPECT_EQ(std::wstring(CNeedInternetExplorerDlg::VersionText(CNeedInternetExplorerDlg::VersionNumber(c.text))
                                   .GetString()),
                  c.as);
    }
    EXPECT_EQ(CNeedInternetExplorerDlg::VersionNumber(L"1.2.3.4"), 0x0001000200030004ull);
    // Unsigned: the highest part decides first, a large build number never wraps.
    EXPECT_GT(CNeedInternetExplorerDlg::VersionNumber(L"65535.0.0.0"),
              CNeedInternetExplorerDlg::VersionNumber(L"1.65535.65535.65535"));

    struct Gate {
        const wchar_t* installed;
        const wchar_t* minimum;  // "" : the default 5.0.0.0
        bool passes;
    };
    const Gate gates[] = {
        {L"11.0.9600.19596", L"", true},
        {L"4.72.3110.8", L"", false},
        {L"5.0.0.0", L"", true},
        {L"1.0.0.0", L"", false},  // what a missing key or value reads as
        {L"6.0.2900.2180", L"7.0.0.0", false},
        {L"7.0.0.0", L"7.0.0.0", true},
        {L"9,0,1,2", L"9.0.1.2", true},
        {L"9.0.1.1", L"9,0,1,2", false},
    };
    for (const Gate& g : gates)
        EXPECT_EQ(CNeedInternetExplorerDlg::VersionSuffices(CNeedInternetExplorerDlg::VersionNumber(g.installed),
                                                            g.minimum),
                  g.passes)
            << Narrow(g.installed) << " against '" << Narrow(g.minimum) << "'";
}

TEST(BrowserGate, ReadsTheVersionValueAsStringOrNumber)
{
    const wchar_t key[] = L"Software\\Velmora Test\\Browser";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velmora Test");
    EXPECT_EQ(std::wstring(CNeedInternetExplorerDlg::ReadVersionText(HKEY_CURRENT_USER, key).GetString()),
              L"1.0.0.0");  // no key

    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
    EXPECT_EQ(std::wstring(CNeedInternetExplorerDlg::ReadVersionText(HKEY_CURRENT_USER, key).GetString()),
              L"1.0.0.0");  // no value
    const wchar_t text[] = L"4.72.3110.8";
    RegSetValueExW(k, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    EXPECT_EQ(std::wstring(CNeedInternetExplorerDlg::ReadVersionText(HKEY_CURRENT_USER, key).GetString()), text);
    const DWORD number = 9;
    RegSetValueExW(k, L"Version", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    EXPECT_EQ(std::wstring(CNeedInternetExplorerDlg::ReadVersionText(HKEY_CURRENT_USER, key).GetString()), L"9");
    RegCloseKey(k);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velmora Test");
}

namespace {

class BrowserGateDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakePackage(kPackage, "2"));
    }
    void TearDown() override
    {
        m_module.Unload();
        DeleteTree(kPackage);
    }
    // Loads the package's tools module with this minimum configured ("" none).
    void Load(const char* minimum)
    {
        std::string xml = "<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\"><SpecialFeatures><MinIEVersion>";
        xml += minimum;
        xml += "</MinIEVersion></SpecialFeatures></VLIC>\n";
        ASSERT_TRUE(WriteBytes(kPackage + L"Install.xml", xml));
        m_module.Unload();
        ASSERT_TRUE(m_module.Load(kPackage)) << m_module.Error();
    }

    const std::wstring kPackage = L"C:\\vl-browser-gate\\";
    ToolsModuleFixture m_module;
};

}  // namespace

TEST_F(BrowserGateDialog, TheConfiguredMinimumDecidesAgainstTheInstalledControl)
{
    // Wine's control is created for real with its HTML engine switched off,
    // and it says 9.11.9600.x ("Version"; its own svcVersion is 11.0.9600.x).
    struct Case {
        const char* minimum;
        const wchar_t* minimumUsed;
        bool passes;
    };
    const Case cases[] = {
        {"", L"5.0.0.0", true},
        {"9,11,0,0", L"9,11,0,0", true},
        {"10.0.0.0", L"10.0.0.0", false},
    };
    for (const Case& c : cases) {
        Load(c.minimum);
        VLToolsHost tools(m_module.Tools());
        CNeedInternetExplorerDlg dialog(tools);
        EXPECT_TRUE(dialog.IsBrowserPresent());
        EXPECT_EQ(dialog.GetInstalledVersion() >> 32, (9ull << 16) | 11) << std::hex << dialog.GetInstalledVersion();
        EXPECT_EQ(std::wstring(dialog.GetMinimumVersionText().GetString()), c.minimumUsed);
        EXPECT_EQ(dialog.CheckBrowser(), c.passes) << c.minimum;
    }
}

TEST_F(BrowserGateDialog, ShowsAFixedDialogAndReportsDownloadOnlyForItsButton)
{
    Load("99.0.0.0");
    VLToolsHost tools(m_module.Tools());
    struct Case {
        const char* answer;  // "Download", "Quit Setup", "escape", "close"
        int result;
    };
    const Case cases[] = {
        {"Download", CNeedInternetExplorerDlg::kResultDownload},
        {"Quit Setup", CNeedInternetExplorerDlg::kResultQuit},
        {"escape", CNeedInternetExplorerDlg::kResultQuit},
        {"close", CNeedInternetExplorerDlg::kResultQuit},
    };
    for (const Case& c : cases) {
        CNeedInternetExplorerDlg dialog(tools);
        ASSERT_FALSE(dialog.CheckBrowser());
        DialogContent seen;
        LONG style = 0;
        RECT client{}, problem{}, advice{}, picture{}, button{};
        bool hasPicture = false;
        std::thread user([&] {
            HWND w = WaitForWindowOf(GetCurrentProcessId(), L"CNeedInternetExplorerDlg", 20000);
            if (w == nullptr)
                return;
            Sleep(200);
            seen = ReadDialog(w);
            style = GetWindowLongW(w, GWL_STYLE);
            GetClientRect(w, &client);
            std::vector<HWND> statics;
            for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                wchar_t name[64] = {};
                GetClassNameW(child, name, 64);
                RECT r{};
                GetWindowRect(child, &r);
                MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
                if (_wcsicmp(name, L"Static") == 0)
                    (statics.empty() ? problem : advice) = r, statics.push_back(child);
                else if (_wcsicmp(name, L"VLPictureCtrl") == 0) {
                    picture = r;
                    auto* control = dynamic_cast<VLPictureCtrl*>(VLWnd::FromHwnd(child));
                    hasPicture = control != nullptr && control->GetPictureSize().cx > 0;
                }
            }
            if (!seen.buttons.empty()) {
                GetWindowRect(seen.buttons[0].window, &button);
                MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&button), 2);
            }
            const std::string answer = c.answer;
            if (answer == "escape")
                CancelDialog(w);
            else if (answer == "close")
                PostMessageW(w, WM_CLOSE, 0, 0);
            else
                PressButton(seen, std::wstring(answer.begin(), answer.end()));
        });
        const int result = dialog.Run(nullptr);
        user.join();
        EXPECT_EQ(result, c.result) << c.answer;

        EXPECT_EQ(seen.caption, L"Internet Explorer Warning");
        EXPECT_EQ(seen.text,
                  L"Install Wizard did not detect a new enough version of Microsoft Internet Explorer.  Setup cannot "
                  L"continue.\nClick on 'Download' to download and install the latest version of Internet Explorer.  "
                  L"Please re-run setup after installing Internet Explorer.");
        ASSERT_EQ(seen.buttons.size(), 2u);
        EXPECT_EQ(seen.buttons[0].caption, L"Download");
        EXPECT_EQ(seen.buttons[1].caption, L"Quit Setup");
        // Fixed size: no sizing border, no maximise box.
        EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
        // The picture (this program's bitmap 253) at the left, both texts beside it, inside the window and above the buttons.
        EXPECT_TRUE(hasPicture);
        EXPECT_LE(picture.right, problem.left);
        EXPECT_LE(problem.bottom, advice.top);
        EXPECT_LE(advice.right, client.right);
        EXPECT_LE(advice.bottom, button.top);
        EXPECT_LE(picture.bottom, button.top);
    }
}
