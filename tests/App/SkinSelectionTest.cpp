// The skin choice of start-up step 10 on real skin folders: which folder
// counts as a usable skin (format version on the 32-bit float, styles,
// "MAINFRAME"), which skin the package's copy of the user's choice or the
// configuration gives, and the whole step with the real tools module, its
// settings store and skin service.
#include "SkinSelection.h"
#include "ToolsModuleFixture.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLToolsHost.h"

#include <gtest/gtest.h>

#include <string>

using namespace vltest;

namespace {

const std::wstring kScratch = L"C:\\vl-skin-test\\";
// The product settings of the package below (a key no other test uses).
const wchar_t kSettingsKey[] = L"Software\\Velmora Labs\\VLSkinTest";

void SetUserSkin(const wchar_t* name, const std::wstring& folder)
{
    const std::wstring key = std::wstring(kSettingsKey) + L"\\Properties";
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, folder.c_str(),
                      static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
}

std::wstring Str(const VLString& s)
{
    return s.GetString();
}

// A skin folder whose main.xml holds `main`.
void WriteSkin(const std::wstring& folder, const std::string& main)
{
    MakeFolders(folder);
    ASSERT_TRUE(WriteText(folder + L"main.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + main));
}

std::string Main(const std::string& attributes, const char* child = "<MAINFRAME/>")
{
    return "<QBMS" + attributes + "><Name>Test</Name>" + child + "</QBMS>\r\n";
}

}  // namespace

TEST(SkinSelection, UsableSkinFolders)
{
    DeleteTree(kScratch);
    struct Case {
        const wchar_t* folder;
        std::string main;
        const wchar_t* styles;
        bool usable;
    };
    const Case cases[] = {
        {L"plain", Main(" version=\"3.0\""), L"", true},
        // The version within 0.01 of 3.0 once held as a 32-bit float.
        {L"v3.005", Main(" version=\"3.005\""), L"", true},
        {L"v3.01", Main(" version=\"3.01\""), L"", true},
        {L"v2.99", Main(" version=\"2.99\""), L"", true},
        {L"v3.011", Main(" version=\"3.011\""), L"", false},
        {L"v2.98999", Main(" version=\"2.98999\""), L"", false},
        {L"v3.1", Main(" version=\"3.1\""), L"", false},
        {L"v2.0", Main(" version=\"2.0\""), L"", false},
        {L"no version", Main(""), L"", false},
        {L"no number", Main(" version=\"three\""), L"", false},
        // The document itself.
        {L"no mainframe", Main(" version=\"3.0\"", "<MAINWINDOW/>"), L"", false},
        {L"mainframe deeper", Main(" version=\"3.0\"", "<Frames><MAINFRAME/></Frames>"), L"", false},
        {L"other root", "<QBFS version=\"3.0\"><MAINFRAME/></QBFS>\r\n", L"", false},
        {L"not well-formed", "<QBMS version=\"3.0\"><MAINFRAME></QBMS>\r\n", L"", false},
        // Styles: an empty list accepts an empty or missing style only.
        {L"dark, no list", Main(" version=\"3.0\" style=\"Dark\""), L"", false},
        {L"empty style, no list", Main(" version=\"3.0\" style=\"\""), L"", true},
        {L"dark in list", Main(" version=\"3.0\" style=\"dark\""), L"Dark;Light", true},
        {L"light in list", Main(" version=\"3.0\" style=\"LIGHT\""), L"Dark;Light", true},
        {L"no style, list", Main(" version=\"3.0\""), L"Dark;Light", false},
        {L"empty entry", Main(" version=\"3.0\""), L"Dark;", true},
        {L"untrimmed entry", Main(" version=\"3.0\" style=\"Light\""), L"Dark; Light", false},
        {L"part of an entry", Main(" version=\"3.0\" style=\"Dar\""), L"Dark;Light", false},
    };
    for (const Case& c : cases) {
        const std::wstring folder = kScratch + c.folder + L"\\";
        WriteSkin(folder, c.main);
        EXPECT_EQ(IsUsableSkinFolder(folder.c_str(), c.styles), c.usable) << "case " << VLString(c.folder).ToUtf8();
    }
    // The folder gets its trailing backslash; an empty one or one without main.xml is not a skin.
    EXPECT_TRUE(IsUsableSkinFolder((kScratch + L"plain").c_str(), L""));
    EXPECT_TRUE(IsUsableSkinFolder((kScratch + L"plain\\\\").c_str(), L""));
    EXPECT_FALSE(IsUsableSkinFolder(L"", L""));
    MakeFolders(kScratch + L"empty\\");
    EXPECT_FALSE(IsUsableSkinFolder((kScratch + L"empty\\").c_str(), L""));
    EXPECT_FALSE(IsUsableSkinFolder((kScratch + L"missing\\").c_str(), L""));
    DeleteTree(kScratch);
}

TEST(SkinSelection, PackageSkinFolder)
{
    EXPECT_EQ(Str(PackageSkinFolder(L"C:\\Package\\")), L"C:\\Package\\Quenbox\\Skins\\Standard View\\");
    EXPECT_EQ(Str(PackageSkinFolder(L"C:\\Package")), L"C:\\Package\\Quenbox\\Skins\\Standard View\\");
}

TEST(SkinSelection, ThePackagesCopyOfTheUsersSkinWins)
{
    DeleteTree(kScratch);
    const std::wstring package = kScratch + L"Package\\Quenbox\\Skins\\Standard View\\";
    WriteSkin(package + L"Noir\\", Main(" version=\"3.0\" style=\"Dark\""));
    WriteSkin(package + L"Ivory\\", Main(" version=\"3.0\" style=\"Light\""));
    WriteSkin(package + L"Old\\", Main(" version=\"2.0\" style=\"Dark\""));
    const std::wstring installed = L"C:\\Program Files\\Velmora Group\\Auralis 22\\Skins\\Standard View\\";

    struct Case {
        const wchar_t* user;
        const wchar_t* configured;
        const wchar_t* styles;
        std::wstring want;
    };
    const Case cases[] = {
        // The user's 'Noir' is carried by the package: the package's Noir, not
        // the configured skin and not the user's own folder.
        {L"Noir\\", L"Ivory", L"Dark;Light", package + L"Noir"},
        {L"noir", L"Ivory", L"Dark;Light", package + L"noir"},
        // Not carried, carried in an older format, or of a style not accepted: the configured one.
        {L"Ember\\", L"Ivory", L"Dark;Light", package + L"Ivory"},
        {L"Old\\", L"Ivory", L"Dark;Light", package + L"Ivory"},
        {L"Noir\\", L"Ivory", L"Light", package + L"Ivory"},
        // No choice of the user, and nothing configured: the package skin folder itself.
        {L"", L"Ivory", L"Dark;Light", package + L"Ivory"},
        {L"", L"", L"Dark;Light", package},
    };
    for (const Case& c : cases) {
        const std::wstring user = c.user[0] ? installed + c.user : std::wstring();
        EXPECT_EQ(Str(ChooseSkinFolder(package.c_str(), c.configured, user.c_str(), c.styles)), c.want)
            << "user " << VLString(user.c_str()).ToUtf8();
    }
    // A value with no folder of its own ("Noir\" alone) is never matched against the package.
    EXPECT_EQ(Str(ChooseSkinFolder(package.c_str(), L"Ivory", L"Noir\\", L"Dark;Light")), package + L"Ivory");
    // The configured name is taken untested.
    EXPECT_EQ(Str(ChooseSkinFolder(package.c_str(), L"Nowhere", L"", L"")), package + L"Nowhere");
    DeleteTree(kScratch);
}

// The whole step through the real tools module: its settings store gives
// the user's skin, its skin service loads the chosen folder.
class SkinSelectionWithModule : public ::testing::Test {
protected:
    static inline const std::wstring kPackage = L"C:\\vl-skin-select\\";
    static inline const std::wstring kInstalled = L"C:\\vl-skin-installed\\Skins\\Standard View\\";
    static inline ToolsModuleFixture s_module;

    static void SetUpTestSuite()
    {
        DeleteTree(kPackage);
        DeleteTree(L"C:\\vl-skin-installed\\");
        ASSERT_TRUE(MakePackage(kPackage, "2"));
        std::string product = ReadBytes(kPackage + L"Quenbox\\Product.ini");
        const size_t at = product.find("VLWizardTest");
        ASSERT_NE(at, std::string::npos);
        ASSERT_TRUE(WriteText(kPackage + L"Quenbox\\Product.ini", product.replace(at, 12, "VLSkinTest")));
        // A skin setting of its own name, so the configured key is what is read.
        ASSERT_TRUE(WriteText(kPackage + L"Install.xml",
                              "<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\">\n<General><MegaSkin>Ivory</MegaSkin>"
                              "<MegaSkinKey>Chosen Skin</MegaSkinKey><MegaSkinStyles>Dark;Light</MegaSkinStyles>"
                              "</General>\n<Product><Features>2</Features></Product>\n</VLIC>\n"));
        const std::wstring skins = kPackage + L"Quenbox\\Skins\\Standard View\\";
        for (const wchar_t* name : {L"Noir", L"Ivory"}) {
            const std::wstring folder = skins + name + L"\\";
            WriteSkin(folder, Main(" version=\"3.0\" style=\"Dark\""));
            ASSERT_TRUE(WriteText(folder + L"Look.xml", "<QBLK version=\"1.0\"><Image name=\"Titlebar Icon\" "
                                                        "file=\"Titlebar.bmp\"/></QBLK>"));
            ASSERT_TRUE(WriteBmp(folder + L"Titlebar.bmp", 32, 32, [](int, int) { return RGB(200, 120, 40); }));
        }
        // The installed product's skins: Noir, which the package carries, and Ember, which it does not.
        WriteSkin(kInstalled + L"Noir\\", Main(" version=\"3.0\" style=\"Dark\""));
        WriteSkin(kInstalled + L"Ember\\", Main(" version=\"3.0\" style=\"Light\""));
        WriteSkin(kInstalled + L"Faded\\", Main(" version=\"3.0\" style=\"Faded\""));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        ASSERT_TRUE(s_module.Load(kPackage)) << s_module.Error();
    }
    static void TearDownTestSuite()
    {
        s_module.Unload();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        DeleteTree(kPackage);
        DeleteTree(L"C:\\vl-skin-installed\\");
    }
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey); }

    static std::wstring PackageSkin(const wchar_t* name)
    {
        return kPackage + L"Quenbox\\Skins\\Standard View\\" + name + L"\\";
    }
};

TEST_F(SkinSelectionWithModule, LoadsTheChosenSkin)
{
    VLToolsHost tools(s_module.Tools());
    ASSERT_NE(tools.GetSkin(), nullptr);
    struct Case {
        const wchar_t* setting;  // null: none
        const wchar_t* settingName;
        std::wstring wantUser;
        std::wstring wantLoaded;
    };
    const Case cases[] = {
        {nullptr, L"Chosen Skin", L"", PackageSkin(L"Ivory")},
        {L"Noir\\", L"Chosen Skin", kInstalled + L"Noir\\", PackageSkin(L"Noir")},
        {L"Noir", L"Chosen Skin", kInstalled + L"Noir\\", PackageSkin(L"Noir")},
        // The setting the configuration does not name is not looked at.
        {L"Noir\\", L"Standard View Skin", L"", PackageSkin(L"Ivory")},
        // Usable but not carried; or of a style the configuration does not accept.
        {L"Ember\\", L"Chosen Skin", kInstalled + L"Ember\\", PackageSkin(L"Ivory")},
        {L"Faded\\", L"Chosen Skin", L"", PackageSkin(L"Ivory")},
    };
    for (const Case& c : cases) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        if (c.setting)
            SetUserSkin(c.settingName, kInstalled + c.setting);
        const std::string label = VLString(c.setting ? c.setting : L"(none)").ToUtf8();
        EXPECT_EQ(Str(UserSkinFolder(tools)), c.wantUser) << label;
        EXPECT_TRUE(SelectSkin(tools, kPackage.c_str())) << label;
        EXPECT_EQ(Str(tools.GetSkinFolder()), c.wantLoaded) << label;
        // The step named the title-bar image: the skin's icon is there.
        EXPECT_TRUE(tools.CreateSkinTitlebarIcon(16)) << label;
    }
}

TEST_F(SkinSelectionWithModule, ASkinTheServiceCannotDrawWithLeavesNoSkin)
{
    VLToolsHost tools(s_module.Tools());
    // The user's choice is a skin the package carries without a look document.
    const std::wstring bare = kPackage + L"Quenbox\\Skins\\Standard View\\Bare\\";
    WriteSkin(bare, Main(" version=\"3.0\" style=\"Dark\""));
    WriteSkin(kInstalled + L"Bare\\", Main(" version=\"3.0\" style=\"Dark\""));
    SetUserSkin(L"Chosen Skin", kInstalled + L"Bare\\");
    EXPECT_FALSE(SelectSkin(tools, kPackage.c_str()));
    EXPECT_EQ(Str(tools.GetSkinFolder()), L"");
    COLORREF color = 0;
    EXPECT_FALSE(tools.GetSkinColor(L"Page Background", color));
    DeleteTree(bare);
}
