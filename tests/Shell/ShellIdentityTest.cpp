// The shell identity as filled from the product tools module's interface.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "CShellIdentity.h"
#include "CShellRegistration.h"
#include "VLToolsHost.h"

namespace {

// Copies exactly GetLength() characters from GetString(), so the result's size comes from the
// VLString's stored length and not from a terminator.
std::wstring W(const VLString& s)
{
    return std::wstring(s.GetString(), s.GetLength());
}

// Answers like the product document of a product "Auralis Test".
struct FakeProductInfo final : IVLProductInfo {
    // These are fields rather than constants so the test can change the answers between calls to
    // Identity: first a relative launcher, then a full path, then an empty one.
    const wchar_t* launcherPath = L"Auralis Launcher.exe";
    const wchar_t* extension = L"qbx";

    // Every text answer goes through here and reports success; the methods that return false give
    // no value at all.
    static bool Answer(IVLTextSink& out, const wchar_t* text)
    {
        out.Set(text, -1);
        return true;
    }
    bool GetName(int form, IVLTextSink& out) override
    {
        // Only form 2 gets the bare name "Auralis Test"; every other form gets the name with the
        // version appended.
        return form == 2 ? Answer(out, L"Auralis Test") : Answer(out, L"Auralis Test 22");
    }
    bool GetVersion(IVLTextSink& out) override { return Answer(out, L"22"); }
    bool GetWebAddress(IVLTextSink& out) override { return false; }
    bool GetMainProgram(IVLTextSink& out) override { return Answer(out, L"Auralis.exe"); }
    bool GetLauncherName(IVLTextSink& out) override { return Answer(out, L"Auralis Launcher.exe"); }
    bool GetLauncherPath(IVLTextSink& out) override { return Answer(out, launcherPath); }
    bool GetStartMenuFolder(IVLTextSink& out) override { return false; }
    bool GetFileExtension(IVLTextSink& out) override { return Answer(out, extension); }
    void GetMimeTypes(IVLListSink&) override {}
    void GetProtocols(IVLListSink&) override {}
    bool GetText(int, IVLTextSink&) override { return false; }
    bool HasFeature(int) override { return false; }
    // Always hands back the caller's default, as if the product document had no such value.
    void GetValue(const wchar_t*, const wchar_t* defaultValue, IVLTextSink& out) override { out.Set(defaultValue, -1); }
    int GetValueInt(const wchar_t*, int defaultValue) override { return defaultValue; }
    bool IsRunning() override { return false; }
    HWND GetMainWindow() override { return nullptr; }
    bool CloseRunning(DWORD) override { return true; }
};

struct FakeLanguage final : IVLLanguage {
    void Translate(const wchar_t* text, IVLTextSink& out) override
    {
        // Wraps the text in angle brackets, so a translated string can be told apart: "Play Media"
        // becomes "<Play Media>". The length is passed explicitly.
        std::wstring t = std::wstring(L"<") + text + L">";
        out.Set(t.c_str(), static_cast<int>(t.size()));
    }
    void GetLanguageName(IVLTextSink& out) override { out.Set(L"Test", -1); }
    bool ShowLanguageSelection(HWND) override { return false; }
};

// A module that offers only product information and, when given, a language.
struct FakeTools final : IVLTools {
    // When info is null, IsProductLoaded reports false.
    IVLProductInfo* info = nullptr;
    IVLLanguage* language = nullptr;
    int GetInterfaceVersion() override { return kVLToolsInterfaceVersion; }
    bool LoadProduct(const wchar_t*, IVLTextSink&) override { return true; }
    bool IsProductLoaded() override { return info != nullptr; }
    IVLProductInfo* GetProductInfo() override { return info; }
    IVLSettings* GetSettings() override { return nullptr; }
    IVLLanguage* GetLanguage() override { return language; }
    IVLMessages* GetMessages() override { return nullptr; }
    IVLToolsTextServices* GetTextServices() override { return nullptr; }
    IVLFileServices* GetFileServices() override { return nullptr; }
    IVLNamedLock* CreateNamedLock(const wchar_t*) override { return nullptr; }
    void GetLocalDateTime(IVLTextSink&) override {}
    void OnProcessPathsChanged() override {}
    void* GetSkinService() override { return nullptr; }
    int RunMessageLoop() override { return 0; }
    bool PumpMessages() override { return true; }
    void SetKeyboardFocus(HWND) override {}
    void* GetService(int) override { return nullptr; }
    void Detach(HINSTANCE) override {}
    IVLSkin* GetSkin(int) override { return nullptr; }
};

// The identity as the tools module's host gives it.
CShellIdentity Identity(IVLProductInfo* info, IVLLanguage* language, const wchar_t* programFolder,
                        const wchar_t* installerFolder)
{
    // Both are static: the host is built once around this one fake, and each call only swaps the
    // info and language pointers before FromProduct reads through the host.
    static FakeTools tools;
    tools.info = info;
    tools.language = language;
    static VLToolsHost host(&tools);
    CShellIdentity id = CShellIdentity::FromProduct(host, programFolder, installerFolder);
    return id;
}

}  // namespace

TEST(ShellIdentity, FilledFromTheProductModule)
{
    FakeProductInfo info;
    FakeLanguage language;
    // The program folder has no trailing backslash and the installer folder has one. The checks
    // below show that both come out with one.
    CShellIdentity id = Identity(&info, &language, L"C:\\Program Files\\Auralis", L"D:\\Package\\");
    EXPECT_EQ(W(id.programFolder), L"C:\\Program Files\\Auralis\\");
    // A launcher given relative to the program folder becomes a full path.
    EXPECT_EQ(W(id.launcherPath), L"C:\\Program Files\\Auralis\\Auralis Launcher.exe");
    EXPECT_EQ(W(id.launcherName), L"Auralis Launcher.exe");
    ASSERT_TRUE(id.translate);
    EXPECT_EQ(W(id.translate(L"Play Media")), L"<Play Media>");
    ASSERT_EQ(id.art.GetDataFolders().GetCount(), 2);
    EXPECT_EQ(W(id.art.GetDataFolders()[0]), L"C:\\Program Files\\Auralis\\Data\\");
    // The second data folder is built from the installer folder plus Quenbox\Data\.
    EXPECT_EQ(W(id.art.GetDataFolders()[1]), L"D:\\Package\\Quenbox\\Data\\");

    CShellRegistration reg(id);
    // The name "Auralis Test" loses its space and is joined to the version "22" with a dot.
    EXPECT_EQ(W(reg.GetProductWithVersion()), L"AuralisTest.22");
    EXPECT_EQ(W(reg.GetMainProgramPath()), L"C:\\Program Files\\Auralis\\Auralis.exe");
    // The product's "qbx" answer gains a leading dot.
    EXPECT_EQ(W(reg.GetProductExtension()), L".qbx");

    // Full and empty launcher paths are taken as they are.
    info.launcherPath = L"E:\\Other\\Launch.exe";
    // A full path is not prefixed with the program folder "C:\P\".
    EXPECT_EQ(W(Identity(&info, nullptr, L"C:\\P\\", L"").launcherPath), L"E:\\Other\\Launch.exe");
    info.launcherPath = L"";
    CShellIdentity noLauncher = Identity(&info, nullptr, L"C:\\P\\", L"");
    EXPECT_EQ(W(noLauncher.launcherPath), L"");
    EXPECT_FALSE(noLauncher.translate);
    // That is 5 root lines plus 99 entries. A launcher would add the 5 Applications entries, for
    // 109.
    EXPECT_EQ(CShellRegistration(noLauncher).BuildScript().GetCount(), 104);  // no "Applications" lines
}
