// The product tools module as the installer sees it: the real DLL loaded
// from a package folder, answering product information, values by path and
// feature switches, the settings store, translation, boxes, text and file
// services and named locks.
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestText.h"
#include "VLToolsInterface.h"

#include "VLString.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace vltest;

namespace {

// The package root holds Install.xml. The module folder beneath it receives the copied DLL,
// Product.ini and Languages\Deutsch.txt before the DLL is loaded.
const std::wstring kPackage = L"C:\\vl-tools-test\\";
const std::wstring kModuleFolder = kPackage + L"Quenbox\\";
// Equal to the SettingsKey value in kProductDocument. It is deleted under both HKEY_CURRENT_USER
// and HKEY_LOCAL_MACHINE before the module loads and again at teardown, and the settings test
// compares section paths against it.
const wchar_t* const kSettingsKey = L"Software\\Velmora Labs\\VLToolsTest";

// Text sink whose value starts as "<unset>", so a test can tell a call that never wrote from one
// that wrote an empty string. A negative length means the text is null-terminated.
struct Text final : IVLTextSink {
    std::wstring value = L"<unset>";
    void Set(const wchar_t* t, int n) override { value = n < 0 ? std::wstring(t) : std::wstring(t, n); }
};

// Collects list answers in two parallel vectors; the type at each index belongs to the item at the
// same index (the registry test reads types[0]).
struct List final : IVLListSink {
    std::vector<std::wstring> items;
    std::vector<DWORD> types;
    void Add(const wchar_t* t, int n, DWORD type) override
    {
        items.emplace_back(t, n);
        types.push_back(type);
    }
};

// Path of the DLL in the build output; SetUpTestSuite copies it into the module folder and loads
// the copy from there.
std::wstring BuiltModule()
{
    return BuildPath(L"ProductModules\\NuvicoreTools.dll");
}

// UTF-8 with a byte-order mark and a leading ';' comment line. Name4 and Text16 are deliberately
// absent, MimeTypes holds two entries split at ';', and Language names the table written to
// Languages\Deutsch.txt.
const char* const kProductDocument =
    "\xEF\xBB\xBF; test product\r\n"
    "Name0=Auralis\r\nName1=Auralis 22\r\nName2=Auralis\r\nName3=Auralis 22\r\nName5=Velmora Auralis 22\r\n"
    "Version=22.0.1.1805\r\nWebAddress=https://www.velmora.example/\r\nMainProgram=Auralis.exe\r\n"
    "LauncherName=Auralis Launcher.exe\r\nLauncherPath=Auralis Launcher.exe\r\nStartMenuFolder=Auralis 22\r\n"
    "FileExtension=qbx\r\nMimeTypes=audio/x-qbx; application/x-qbp\r\nProtocols=qbx\r\n"
    "Text15=https://dl.velmora.example/\r\nSettingsKey=Software\\Velmora Labs\\VLToolsTest\r\nLanguage=Deutsch\r\n";

// One package folder and one loaded module for the whole program: the
// module keeps its product for the process's life, as in the installer.
class ToolsModule : public ::testing::Test {
protected:
    // Order matters: every file the module reads and a clean registry key are in place before
    // LoadLibraryW, and LoadProduct runs last. A failed ASSERT here only leaves this function, so
    // s_tools or s_module may stay null.
    static void SetUpTestSuite()
    {
        DeleteTree(kPackage);
        CreateDirectoryW(kPackage.c_str(), nullptr);
        CreateDirectoryW(kModuleFolder.c_str(), nullptr);
        CreateDirectoryW((kModuleFolder + L"Languages").c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(BuiltModule().c_str(), (kModuleFolder + L"NuvicoreTools.dll").c_str(), FALSE))
            << VLString(BuiltModule().c_str()).ToUtf8();
        ASSERT_TRUE(WriteBytes(kModuleFolder + L"Product.ini", kProductDocument));
        ASSERT_TRUE(
            WriteBytes(kModuleFolder + L"Languages\\Deutsch.txt",
                       "Cancel=Abbrechen\nYes=Ja\nNo=Nein\nLine\\r\\nbreak=Zeilen\\r\\numbruch\nA\\=B=A gleich B\n"));
        ASSERT_TRUE(WriteBytes(kPackage + L"Install.xml",
                               "<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\">\n"
                               "<Installer><ShowLanguageSelection>1</ShowLanguageSelection><PromoCount> 7 </PromoCount>"
                               "<Empty></Empty></Installer>\n"
                               "<General><MegaSkin>Blue &amp; Gold</MegaSkin></General>\n"
                               "<Product><Features>18; 173;176</Features></Product>\n</VLIC>\n"));
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);
        s_module = LoadLibraryW((kModuleFolder + L"NuvicoreTools.dll").c_str());
        ASSERT_NE(s_module, nullptr);
        auto entry =
            reinterpret_cast<VLGetToolsFn>(reinterpret_cast<void*>(GetProcAddress(s_module, kVLToolsEntryName)));
        ASSERT_NE(entry, nullptr);
        // A version one above the one this test is built against must be rejected with null before
        // the real version is asked for.
        EXPECT_EQ(entry(kVLToolsInterfaceVersion + 1), nullptr);  // a newer host is refused
        s_tools = entry(kVLToolsInterfaceVersion);
        ASSERT_NE(s_tools, nullptr);
        Text error;
        // LoadProduct gets an empty path, so its success rests on the files placed beside the
        // copied DLL above.
        ASSERT_TRUE(s_tools->LoadProduct(L"", error)) << VLString(error.value.c_str()).ToUtf8();
    }
    // Detach is called with the test program's module handle before FreeLibrary; registry keys
    // under both roots are removed so no run leaves settings behind.
    static void TearDownTestSuite()
    {
        if (s_tools != nullptr)
            s_tools->Detach(GetModuleHandleW(nullptr));
        if (s_module != nullptr)
            FreeLibrary(s_module);
        DeleteTree(kPackage);
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);
    }

    // Takes a pointer to any single-text getter of IVLProductInfo, so one helper serves
    // GetVersion, GetMainProgram and the rest. The getter's bool result is ignored; a getter that
    // writes nothing yields "<unset>".
    static std::wstring Answer(bool (IVLProductInfo::*get)(IVLTextSink&))
    {
        Text t;
        (s_tools->GetProductInfo()->*get)(t);
        return t.value;
    }

    // Shared by every test in the suite; set once in SetUpTestSuite and left null when setup
    // failed.
    static HMODULE s_module;
    static IVLTools* s_tools;
};
HMODULE ToolsModule::s_module = nullptr;
IVLTools* ToolsModule::s_tools = nullptr;

}  // namespace

TEST_F(ToolsModule, AnswersProductInformationFromTheProductDocument)
{
    IVLProductInfo* info = s_tools->GetProductInfo();
    ASSERT_NE(info, nullptr);
    struct Case {
        int form;
        const wchar_t* want;  // nullptr: not a name form
    };
    // Forms 0 to 3 and 5 have Name entries in the document. Form 4 has no entry, and forms 6 and
    // -1 lie outside the forms written, so GetName must return false for each.
    const Case names[] = {{0, L"Auralis"}, {1, L"Auralis 22"},         {2, L"Auralis"}, {3, L"Auralis 22"},
                          {4, nullptr},    {5, L"Velmora Auralis 22"}, {6, nullptr},    {-1, nullptr}};
    for (const Case& c : names) {
        Text t;
        EXPECT_EQ(info->GetName(c.form, t), c.want != nullptr) << c.form;
        if (c.want != nullptr) {
            EXPECT_EQ(t.value, c.want) << c.form;
        }
    }
    EXPECT_EQ(Answer(&IVLProductInfo::GetVersion), L"22.0.1.1805");
    EXPECT_EQ(Answer(&IVLProductInfo::GetLauncherName), L"Auralis Launcher.exe");
    EXPECT_EQ(Answer(&IVLProductInfo::GetMainProgram), L"Auralis.exe");
    EXPECT_EQ(Answer(&IVLProductInfo::GetFileExtension), L"qbx");
    List mime;
    info->GetMimeTypes(mime);
    EXPECT_EQ(mime.items, (std::vector<std::wstring>{L"audio/x-qbx", L"application/x-qbp"}));
    Text text15, text16;
    EXPECT_TRUE(info->GetText(15, text15));
    EXPECT_EQ(text15.value, L"https://dl.velmora.example/");
    EXPECT_FALSE(info->GetText(16, text16));
    EXPECT_FALSE(info->IsRunning());
    // With no product window present, CloseRunning reports success at once.
    EXPECT_TRUE(info->CloseRunning(100));  // nothing to close
}

TEST_F(ToolsModule, AnswersValuesByPathAndFeaturesFromInstallXml)
{
    IVLProductInfo* info = s_tools->GetProductInfo();
    // Paths begin with "*" for the document element. " 7 " is trimmed to 7, while an absent
    // element and the empty Empty element both fall back to the default given.
    EXPECT_EQ(info->GetValueInt(L"/*/Installer/ShowLanguageSelection", 0), 1);
    EXPECT_EQ(info->GetValueInt(L"/*/Installer/PromoCount", 0), 7);
    EXPECT_EQ(info->GetValueInt(L"/*/Installer/PromoMinimumMilliseconds", 1000), 1000);  // absent: default
    EXPECT_EQ(info->GetValueInt(L"/*/Installer/Empty", 5), 5);
    Text skin, key, empty;
    info->GetValue(L"/*/General/MegaSkin", L"", skin);
    // The XML entity &amp; comes back decoded as '&'.
    EXPECT_EQ(skin.value, L"Blue & Gold");
    info->GetValue(L"/*/General/MegaSkinKey", L"Standard View Skin", key);
    EXPECT_EQ(key.value, L"Standard View Skin");
    info->GetValue(L"/*/Installer/Empty", L"dflt", empty);
    EXPECT_EQ(empty.value, L"dflt");
    // Features "18; 173;176" is split at ';' with spaces ignored. 17 and 1760 show that a feature
    // matches only as a whole number, not as a prefix of another.
    for (int feature : {18, 173, 176})
        EXPECT_TRUE(info->HasFeature(feature)) << feature;
    for (int feature : {17, 22, 0, 1760})
        EXPECT_FALSE(info->HasFeature(feature)) << feature;
}

TEST_F(ToolsModule, SettingsSectionsLiveUnderTheProductsKeyPerScope)
{
    IVLSettings* settings = s_tools->GetSettings();
    struct Scope {
        int scope;
        HKEY root;
    };
    // The same sequence runs once per scope, and each value is then read straight from that
    // scope's registry root.
    for (const Scope& s : {Scope{kVLScopeUser, HKEY_CURRENT_USER}, Scope{kVLScopeMachine, HKEY_LOCAL_MACHINE}}) {
        IVLSection* section = settings->OpenSection(L"Installer\\Finalize", s.scope);
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->SetInt(L"Install - Install Count", 3));
        EXPECT_TRUE(section->SetText(L"0", L"C:\\a.dll|_REGISTERFILE"));
        // Kind 2 must land as REG_EXPAND_SZ; the RRF_NOEXPAND read below reports the stored type
        // instead of an expanded string.
        EXPECT_TRUE(section->SetTextOfKind(L"Path", L"%ProgramFiles%\\X", 2));
        EXPECT_EQ(section->GetInt(L"Install - Install Count", 0), 3);
        // The value exists but holds text, so GetInt answers 0 rather than the default -1 it gives
        // for "missing".
        EXPECT_EQ(section->GetInt(L"0", -1), 0);  // text that is no number
        EXPECT_EQ(section->GetInt(L"missing", -1), -1);
        Text t, missing, path;
        section->GetText(L"0", L"", t);
        EXPECT_EQ(t.value, L"C:\\a.dll|_REGISTERFILE");
        section->GetText(L"missing", L"dflt", missing);
        EXPECT_EQ(missing.value, L"dflt");
        section->GetPath(path);
        EXPECT_EQ(path.value, std::wstring(kSettingsKey) + L"\\Installer\\Finalize");

        // The values are real registry values under the scope's root.
        DWORD type = 0, count = 0, size = sizeof count;
        std::wstring key = std::wstring(kSettingsKey) + L"\\Installer\\Finalize";
        // RegGetValueW returns 0 (ERROR_SUCCESS) when the value exists, and count must then hold
        // the 3 written through SetInt.
        EXPECT_EQ(RegGetValueW(s.root, key.c_str(), L"Install - Install Count", RRF_RT_ANY, &type, &count, &size), 0);
        EXPECT_EQ(count, 3u);
        RegGetValueW(s.root, key.c_str(), L"Path", RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, nullptr);
        EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));

        List values;
        section->ListValues(values);
        // Three values: the install count, "0" and "Path".
        EXPECT_EQ(values.items.size(), 3u);
        EXPECT_TRUE(section->RemoveValue(L"0"));
        EXPECT_TRUE(section->RemoveValue(L"0"));  // absent counts as removed
        EXPECT_TRUE(section->RemoveAllValues());
        List none;
        section->ListValues(none);
        EXPECT_TRUE(none.items.empty());
        section->Release();

        // An empty section name opens the product's own key. CreateSection makes both levels of a
        // nested path, and RemoveSection deletes the whole subtree, answering true again when the
        // section is already gone.
        IVLSection* root = settings->OpenSection(L"", s.scope);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->CreateSection(L"CD Writer\\Deep"));
        List sections;
        root->ListSections(sections);
        EXPECT_NE(std::find(sections.items.begin(), sections.items.end(), L"CD Writer"), sections.items.end());
        EXPECT_TRUE(root->RemoveSection(L"CD Writer"));  // with what is below it
        EXPECT_TRUE(root->RemoveSection(L"CD Writer"));
        root->Release();
    }
    // A scope number other than the two above opens nothing.
    EXPECT_EQ(settings->OpenSection(L"Installer", 2), nullptr);  // no such scope
}

TEST_F(ToolsModule, ImportsDefaultSettingsFromAFolder)
{
    const std::wstring folder = kPackage + L"Library\\Settings\\";
    CreateDirectoryW((kPackage + L"Library").c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    // Defaults.settings uses "dword:" for numbers and has a spaced name and value. The second file
    // in the folder must not be imported, as the "absent" default read back below shows.
    ASSERT_TRUE(WriteBytes(
        folder + L"Defaults.settings",
        "; defaults\n[Properties]\nGeneral - Volume=dword:80\nLibrary Name = Music \n[DLNA\\Servers]\nA=B\n"));
    ASSERT_TRUE(WriteBytes(folder + L"TV Shared Settings.ini", "[Properties]\nNot=Imported\n"));
    EXPECT_TRUE(s_tools->GetSettings()->ImportDefaults(folder.c_str()));
    IVLSection* properties = s_tools->GetSettings()->OpenSection(L"Properties", kVLScopeUser);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->GetInt(L"General - Volume", 0), 80);
    Text name, notImported;
    properties->GetText(L"Library Name", L"", name);
    // Spaces around both the value name and the value are trimmed.
    EXPECT_EQ(name.value, L"Music");
    properties->GetText(L"Not", L"absent", notImported);
    EXPECT_EQ(notImported.value, L"absent");
    properties->Release();
    // A folder that does not exist makes ImportDefaults fail.
    EXPECT_FALSE(s_tools->GetSettings()->ImportDefaults((kPackage + L"NoSuchFolder\\").c_str()));
}

TEST_F(ToolsModule, RegistryKeysOfferTheSectionInterface)
{
    IVLSettings* settings = s_tools->GetSettings();
    // With create false a missing key gives null; with create true the key is made.
    EXPECT_EQ(settings->OpenRegistryKey(HKEY_LOCAL_MACHINE, L"Software\\VLToolsTestKey\\Missing", false), nullptr);
    IVLSection* key = settings->OpenRegistryKey(HKEY_LOCAL_MACHINE, L"Software\\VLToolsTestKey", true);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->SetInt(L"N", 5));
    List values;
    key->ListValues(values);
    ASSERT_EQ(values.items.size(), 1u);
    // SetInt writes a REG_DWORD value.
    EXPECT_EQ(values.types[0], static_cast<DWORD>(REG_DWORD));
    key->Release();
    // This key lies outside kSettingsKey, so the suite teardown would not remove it; the test
    // cleans it up itself.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\VLToolsTestKey");
}

TEST_F(ToolsModule, TranslatesThroughTheLanguageTable)
{
    IVLLanguage* language = s_tools->GetLanguage();
    Text name;
    language->GetLanguageName(name);
    EXPECT_EQ(name.value, L"Deutsch");  // the document's language
    struct Case {
        const wchar_t* source;
        const wchar_t* want;
    };
    // The table's "\\r\\n" and "\\=" escapes decode to CR LF and '='. Lookup is case-sensitive, so
    // "cancel" finds no entry and comes back unchanged, as does the empty string.
    const Case cases[] = {
        {L"Cancel", L"Abbrechen"},
        {L"Line\r\nbreak", L"Zeilen\r\numbruch"},
        {L"A=B", L"A gleich B"},
        {L"cancel", L"cancel"},  // no entry: unchanged
        {L"", L""},
    };
    for (const Case& c : cases) {
        Text t;
        language->Translate(c.source, t);
        EXPECT_EQ(t.value, c.want) << VLString(c.source).ToUtf8();
    }
}

TEST_F(ToolsModule, BoxesAreRealDialogsAnsweredFromOutside)
{
    struct Case {
        std::vector<const wchar_t*> buttons;
        const wchar_t* press;  // nullptr: Escape
        int want;
    };
    const Case cases[] = {
        {{L"Retry", L"Cancel"}, L"Retry", 0},
        {{L"Retry", L"Cancel"}, L"Cancel", 1},
        {{L"Restart", L"Cancel"}, nullptr, 1},  // Escape is the cancelling choice
        {{L"OK"}, L"OK", 0},
        {{L"A", L"B", L"C", L"D"}, L"C", 2},
    };
    for (const Case& c : cases) {
        DialogContent seen;
        // ShowBox blocks this thread until a button is pressed, so a helper thread waits up to 20
        // s for a dialog-class window in this process, records what it shows and answers it. If no
        // box appears the thread returns, seen stays empty, and the caption check fails.
        std::thread answer([&] {
            HWND box = WaitForWindowOf(GetCurrentProcessId(), L"#32770", 20000);
            if (box == nullptr)
                return;
            seen = ReadDialog(box);
            if (c.press != nullptr)
                PressButton(seen, c.press);
            else
                CancelDialog(box);
        });
        int pressed = s_tools->GetMessages()->ShowBox(nullptr, L"Copy Error", L"Could not copy\r\nC:\\a.dll",
                                                      c.buttons.data(), static_cast<int>(c.buttons.size()));
        // The join comes before seen is read, so the helper thread's writes are complete.
        answer.join();
        // ShowBox returns the index of the pressed button; Escape gives 1 for both two-button
        // boxes, the cancelling choice.
        EXPECT_EQ(pressed, c.want);
        EXPECT_EQ(seen.caption, L"Copy Error");
        EXPECT_EQ(seen.text, L"Could not copy\r\nC:\\a.dll");
        ASSERT_EQ(seen.buttons.size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i)
            EXPECT_EQ(seen.buttons[i].caption, c.buttons[i]);
    }
    // With no buttons ShowBox answers -1. No helper thread is started here, so a box shown at this
    // point would wait with nobody to answer it.
    EXPECT_EQ(s_tools->GetMessages()->ShowBox(nullptr, L"x", L"y", nullptr, 0), -1);

    // The Yes/No form, with translated captions.
    for (int want : {IDYES, IDNO}) {
        std::thread answer([want] {
            HWND box = WaitForWindowOf(GetCurrentProcessId(), L"#32770", 20000);
            // The Yes and No captions come translated through the Deutsch table (Yes=Ja, No=Nein),
            // and ShowYesNo returns IDYES or IDNO for them.
            if (box != nullptr)
                PressButton(ReadDialog(box), want == IDYES ? L"Ja" : L"Nein");
        });
        EXPECT_EQ(s_tools->GetMessages()->ShowYesNo(nullptr, L"Question", L"Go on?"), want);
        answer.join();
    }
}

TEST_F(ToolsModule, TextServicesSearchAndCompare)
{
    IVLToolsTextServices* text = s_tools->GetTextServices();
    // The result is the match index: in "C:\\Program Files\\HOVAN\\x.exe" the H follows 17
    // characters, so it is 17. Starting at 1 in "abcABC" skips the first match and finds 3; a
    // start past the end gives -1.
    EXPECT_EQ(text->FindNoCase(L"C:\\Program Files\\HOVAN\\x.exe", L"hovan", 0), 17);
    EXPECT_EQ(text->FindNoCase(L"abcABC", L"abc", 1), 3);
    EXPECT_EQ(text->FindNoCase(L"abc", L"x", 0), -1);
    EXPECT_EQ(text->FindNoCase(L"abc", L"a", 9), -1);
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int want;
    };
    // The cases show mode 4 ignoring case and comparing digit runs by value: file2 sorts before
    // file10, File10 after file9, and a2b before a10a even though 'b' is greater than 'a'.
    const Case mode4[] = {
        {L"file2.mp3", L"file10.mp3", -1},
        {L"File10", L"file9", 1},
        {L"abc", L"ABD", -1},
        {L"ABD", L"abc", 1},
        {L"a", L"b", -1},
        {L"a2b", L"a10a", -1},
    };
    for (const Case& c : mode4)
        EXPECT_EQ(text->Compare(c.a, c.b, 4), c.want) << VLString(c.a).ToUtf8() << " " << VLString(c.b).ToUtf8();
}

TEST_F(ToolsModule, FileServicesAndNamedLocks)
{
    IVLFileServices* files = s_tools->GetFileServices();
    const std::wstring deep = kPackage + L"a\\b\\c\\";
    EXPECT_FALSE(files->FolderExists(deep.c_str()));
    // CreateFolder makes every missing level. FolderExists then holds for an inner level given
    // without a trailing backslash, but not for a path naming a file.
    EXPECT_TRUE(files->CreateFolder(deep.c_str()));
    EXPECT_TRUE(files->FolderExists(deep.c_str()));
    EXPECT_TRUE(files->FolderExists((kPackage + L"a\\b").c_str()));
    EXPECT_FALSE(files->FolderExists((kModuleFolder + L"Product.ini").c_str()));  // a file is no folder

    IVLNamedLock* lock = s_tools->CreateNamedLock(L"Post String Lock - VLTest");
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->Lock(1000));
    // Starts true so a thread that never set it cannot pass the check that expects false.
    bool otherGotIt = true;
    // The second attempt runs on another thread while this one holds the lock, and must fail
    // within its 100 ms. After Unlock, a fresh attempt on a third thread must succeed.
    std::thread other([&] {
        IVLNamedLock* second = s_tools->CreateNamedLock(L"Post String Lock - VLTest");
        otherGotIt = second != nullptr && second->Lock(100);
        if (second != nullptr)
            second->Release();
    });
    other.join();
    EXPECT_FALSE(otherGotIt);
    lock->Unlock();
    std::thread after([&] {
        IVLNamedLock* second = s_tools->CreateNamedLock(L"Post String Lock - VLTest");
        otherGotIt = second != nullptr && second->Lock(100);
        if (second != nullptr)
            second->Release();
    });
    after.join();
    EXPECT_TRUE(otherGotIt);
    lock->Release();

    Text now;
    s_tools->GetLocalDateTime(now);
    // 19 characters with '-' at 4, ' ' at 10 and ':' at 13 fit a layout such as "2024-05-17
    // 13:45:09".
    ASSERT_EQ(now.value.size(), 19u);
    EXPECT_EQ(now.value[4], L'-');
    EXPECT_EQ(now.value[10], L' ');
    EXPECT_EQ(now.value[13], L':');
}

namespace {

// The pixels of a bitmap as 32-bit BGRA values, top row first.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int& width, int& height)
{
    // On failure it returns an empty vector and leaves width and height as they were.
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof info, &info))
        return {};
    width = info.bmWidth;
    height = info.bmHeight;
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = width;
    // A negative height asks GetDIBits for top-down rows, so index 0 is the top-left pixel. Each
    // 32-bit BI_RGB pixel reads as 0xAARRGGBB in a uint32 on little-endian memory.
    request.bmiHeader.biHeight = -height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return pixels;
}

}  // namespace

TEST_F(ToolsModule, SkinServiceLoadsColoursAndImagesOfASkinFolder)
{
    // The retired service entry answers null, and view 2 has no skin object; view 1 is the one the
    // skin tests use.
    EXPECT_EQ(s_tools->GetSkinService(), nullptr);  // retired
    EXPECT_EQ(s_tools->GetSkin(2), nullptr);        // only the standard view has skins
    IVLSkin* skin = s_tools->GetSkin(1);
    ASSERT_NE(skin, nullptr);

    const std::wstring skins = kPackage + L"Skins\\";
    const std::wstring folder = skins + L"Dusk\\";
    MakeFolders(folder + L"Images\\");
    ASSERT_TRUE(WriteBytes(folder + L"main.xml", "<QBMS version=\"3.0\"><MAINFRAME/></QBMS>"));
    // Header Background appears twice, and the later " #112233 " with spaces around it must win.
    // "#12345" (five digits) and "red" do not fit "#RRGGBB". Two image entries point outside the
    // folder, one at a missing file, and one at a file that is not a picture.
    ASSERT_TRUE(WriteBytes(folder + L"Look.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QBLK version=\"1.0\">\n"
                           "<Color name=\"Header Background\" value=\"#102030\"/>\n"
                           "<Color name=\"page text\" value=\"#a0B0c0\"/>\n"
                           "<Color name=\"Buttons Background\" value=\"#12345\"/>\n"
                           "<Color name=\"Buttons Text\" value=\"red\"/>\n"
                           "<Color name=\"Header Background\" value=\" #112233 \"/>\n"
                           "<Image name=\"Header\" file=\"Images\\Header.bmp\"/>\n"
                           "<Image name=\"Titlebar Icon\" file=\"Images/Strip.bmp\"/>\n"
                           "<Image name=\"Outside\" file=\"..\\Outside.bmp\"/>\n"
                           "<Image name=\"Absolute\" file=\"C:\\vl-tools-test\\Skins\\Outside.bmp\"/>\n"
                           "<Image name=\"Missing\" file=\"Images\\Missing.bmp\"/>\n"
                           "<Image name=\"Not a picture\" file=\"main.xml\"/>\n"
                           "</QBLK>\n"));
    // Header: red left half, blue right half. Strip: two 4x4 frames, red then green.
    ASSERT_TRUE(WriteBmp(folder + L"Images\\Header.bmp", 6, 3,
                         [](int x, int) { return x < 3 ? RGB(255, 0, 0) : RGB(0, 0, 255); }));
    ASSERT_TRUE(WriteBmp(folder + L"Images\\Strip.bmp", 8, 4,
                         [](int x, int) { return x < 4 ? RGB(255, 0, 0) : RGB(0, 255, 0); }));
    ASSERT_TRUE(WriteBmp(skins + L"Outside.bmp", 2, 2, [](int, int) { return RGB(1, 2, 3); }));

    // Loaded without a trailing backslash, while GetFolder reports the folder with one.
    ASSERT_TRUE(skin->LoadSkin((skins + L"Dusk").c_str()));
    EXPECT_TRUE(skin->IsLoaded());
    Text loadedFolder;
    skin->GetFolder(loadedFolder);
    EXPECT_EQ(loadedFolder.value, folder);

    // Colours by name without regard to case; the later of two entries wins;
    // a value that is not "#RRGGBB" is a colour the skin does not set.
    struct ColorCase {
        const wchar_t* name;
        bool set;
        COLORREF want;
    };
    const ColorCase colors[] = {
        {L"Header Background", true, RGB(0x11, 0x22, 0x33)},
        {L"PAGE TEXT", true, RGB(0xA0, 0xB0, 0xC0)},
        {L"Buttons Background", false, 0},
        {L"Buttons Text", false, 0},
        {L"Page Background", false, 0},
    };
    for (const ColorCase& c : colors) {
        // The sentinel proves GetColor leaves the output untouched when the skin does not set the
        // colour.
        COLORREF color = 0xABCDEF;
        EXPECT_EQ(skin->GetColor(c.name, color), c.set) << VLString(c.name).ToUtf8();
        EXPECT_EQ(color, c.set ? c.want : 0xABCDEF) << VLString(c.name).ToUtf8();
    }

    // The header as a top-down 32-bit bitmap with premultiplied (here opaque) pixels.
    HBITMAP header = skin->CreateImage(L"header");
    ASSERT_NE(header, nullptr);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = PixelsOf(header, width, height);
    DeleteObject(header);
    ASSERT_EQ(width, 6);
    ASSERT_EQ(height, 3);
    // Index 0 is the top-left pixel (opaque red), and 2 * 6 + 5 is row 2, column 5 of a 6-wide
    // image, the bottom-right pixel (opaque blue).
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[2 * 6 + 5], 0xFF0000FFu);
    // Images outside the skin folder are refused even where the file exists;
    // missing and undecodable ones are absent.
    for (const wchar_t* name : {L"Outside", L"Absolute", L"Missing", L"Not a picture", L"Nothing"})
        EXPECT_EQ(skin->CreateImage(name), nullptr) << VLString(name).ToUtf8();

    // The title-bar icon: the named image's frame, at the size asked.
    struct IconCase {
        const wchar_t* image;
        int frame;
        uint32_t want;  // 0: no icon
    };
    // The frame size follows the image's height: the 8x4 strip gives two 4x4 frames (0 red, 1
    // green), so frames 2 and -1 yield no icon. The 6x3 Header gives two 3x3 frames, frame 0 red.
    const IconCase icons[] = {
        {L"Titlebar Icon", 1, 0xFF00FF00u},
        {L"titlebar icon", 0, 0xFFFF0000u},
        {L"Titlebar Icon", 2, 0},
        {L"Titlebar Icon", -1, 0},
        {L"Header", 0, 0xFFFF0000u},  // any image: a 3-pixel-high strip of two frames
        {L"Nothing", 0, 0},
    };
    for (const IconCase& c : icons) {
        skin->SetTitlebarImage(c.image, c.frame);
        // Each icon is scaled to 20x20, and both corner pixels must carry the chosen frame's
        // colour.
        HICON icon = skin->CreateTitlebarIcon(20);
        const std::string label = VLString(c.image).ToUtf8() + " " + std::to_string(c.frame);
        if (c.want == 0) {
            EXPECT_EQ(icon, nullptr) << label;
            if (icon != nullptr)
                DestroyIcon(icon);
            continue;
        }
        ASSERT_NE(icon, nullptr) << label;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info)) << label;
        std::vector<uint32_t> iconPixels = PixelsOf(info.hbmColor, width, height);
        EXPECT_EQ(width, 20) << label;
        EXPECT_EQ(height, 20) << label;
        if (!iconPixels.empty()) {
            EXPECT_EQ(iconPixels[0], c.want) << label;
            EXPECT_EQ(iconPixels.back(), c.want) << label;
        }
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    // Restores the title-bar choice so later tests on the same shared skin object start from a
    // valid frame.
    skin->SetTitlebarImage(L"Titlebar Icon", 0);
}

TEST_F(ToolsModule, SkinServiceRefusesFoldersWithoutASkinItCanDrawWith)
{
    IVLSkin* skin = s_tools->GetSkin(1);
    ASSERT_NE(skin, nullptr);
    const std::wstring skins = kPackage + L"Refused\\";
    const char* const kMain = "<QBMS version=\"3.0\"><MAINFRAME/></QBMS>";
    const char* const kLook = "<QBLK version=\"1.0\"><Color name=\"Page Text\" value=\"#000000\"/></QBLK>";
    struct Case {
        const wchar_t* name;
        const char* main;  // null: no file
        const char* look;  // null: no file
        bool loads;
    };
    // Good must come first: every iteration reloads it before the case, and its files exist only
    // after the first pass writes them.
    const Case cases[] = {
        {L"Good", kMain, kLook, true},
        {L"No look", kMain, nullptr, false},
        {L"No main", nullptr, kLook, false},
        {L"Main of another kind", "<QBFS version=\"3.0\"/>", kLook, false},
        {L"Look of another kind", kMain, "<QBMS version=\"1.0\"/>", false},
        {L"Look too old", kMain, "<QBLK version=\"0.9\"/>", false},
        {L"Look broken", kMain, "<QBLK version=\"1.0\"><Color></QBLK>", false},
        {L"Look empty", kMain, "<QBLK version=\"1.1\"/>", true},
    };
    for (const Case& c : cases) {
        const std::wstring folder = skins + c.name + L"\\";
        MakeFolders(folder);
        if (c.main) {
            ASSERT_TRUE(WriteBytes(folder + L"main.xml", c.main));
        }
        if (c.look) {
            ASSERT_TRUE(WriteBytes(folder + L"Look.xml", c.look));
        }
        // A failed load leaves no skin, not the one before.
        ASSERT_TRUE(skin->LoadSkin((skins + L"Good").c_str()));
        EXPECT_EQ(skin->LoadSkin(folder.c_str()), c.loads) << VLString(c.name).ToUtf8();
        EXPECT_EQ(skin->IsLoaded(), c.loads) << VLString(c.name).ToUtf8();
        COLORREF color = 0;
        // Compares the pointer with kLook, so only cases using that exact document expect the Page
        // Text colour; "Look empty" loads but sets no colours.
        EXPECT_EQ(skin->GetColor(L"Page Text", color), c.loads && c.look == kLook) << VLString(c.name).ToUtf8();
        Text loaded;
        skin->GetFolder(loaded);
        // After a failed load GetFolder writes nothing, leaving the sink's "<unset>".
        EXPECT_EQ(loaded.value, c.loads ? folder : L"<unset>") << VLString(c.name).ToUtf8();
    }
    // An empty path fails and leaves no skin loaded.
    EXPECT_FALSE(skin->LoadSkin(L""));
    EXPECT_FALSE(skin->IsLoaded());
}

TEST_F(ToolsModule, FindsAndClosesARunningCopyByItsMainWindow)
{
    IVLProductInfo* info = s_tools->GetProductInfo();
    EXPECT_FALSE(info->IsRunning());
    HWND created = nullptr;
    // Manual-reset event signalled once the window exists; the main thread waits up to 10 s for
    // it.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A stand-in product window on its own thread, which pumps its messages.
    std::thread product([&] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QBFrame";
        RegisterClassW(&wc);
        created = CreateWindowExW(0, L"QBFrame", L"Auralis", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        SetEvent(ready);
        MSG msg;
        while (IsWindow(created) && GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        UnregisterClassW(L"QBFrame", wc.hInstance);
    });
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(info->IsRunning());
    EXPECT_EQ(info->GetMainWindow(), created);
    // CloseRunning must close the window within 10 s; afterwards IsRunning finds nothing and the
    // thread can be joined.
    EXPECT_TRUE(info->CloseRunning(10000));
    EXPECT_FALSE(info->IsRunning());
    product.join();
}

TEST_F(ToolsModule, ClosesTheProductsProgramAndGivesUpOnOneThatStaysOpen)
{
    // The product's main program in its own process: closed means the
    // process has ended. The hanging one records the request and stays.
    IVLProductInfo* info = s_tools->GetProductInfo();
    struct Case {
        const wchar_t* standin;
        bool closes;
    };
    // The first program closes when asked. The second records the request and stays, so
    // CloseRunning must give up after its 1500 ms and the process must still be running.
    const Case cases[] = {{L"StandinMainProgram.exe", true}, {L"StandinStubbornMainProgram.exe", false}};
    for (const Case& c : cases) {
        TestProcess product;
        ASSERT_TRUE(product.Start(BuildPath((std::wstring(L"standins\\") + c.standin).c_str()), L""));
        HWND window = WaitForWindow(product, L"QBFrame", 30000);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(info->IsRunning());
        EXPECT_EQ(info->GetMainWindow(), window);
        EXPECT_EQ(info->CloseRunning(1500), c.closes) << Narrow(c.standin);
        EXPECT_EQ(product.IsRunning(), !c.closes);
        EXPECT_EQ(info->IsRunning(), !c.closes);
        // Kill runs in both cases, so a process that stayed open does not outlive the test.
        product.Kill();
    }
}

TEST_F(ToolsModule, MessagePumpDispatchesAndLeavesQuitToTheLoop)
{
    // Static because the window procedure is a capture-less lambda that must convert to a plain
    // function pointer. The two posts below carry 2 and 3, so a total of 5 shows both were
    // dispatched.
    static int s_seen = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_APP + 7)
            s_seen += static_cast<int>(wp);
        return DefWindowProcW(w, m, wp, lp);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VLPumpProbe";
    RegisterClassW(&wc);
    // HWND_MESSAGE makes a message-only window that receives posted messages without showing
    // anything.
    HWND window = CreateWindowExW(0, L"VLPumpProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_APP + 7, 2, 0);
    PostMessageW(window, WM_APP + 7, 3, 0);
    EXPECT_TRUE(s_tools->PumpMessages());
    EXPECT_EQ(s_seen, 5);

    PostQuitMessage(42);
    // PumpMessages answers false on WM_QUIT but leaves it in the queue, so RunMessageLoop then
    // sees it and returns its exit code 42.
    EXPECT_FALSE(s_tools->PumpMessages());  // sees the quit and leaves it queued
    EXPECT_EQ(s_tools->RunMessageLoop(), 42);
    DestroyWindow(window);
    UnregisterClassW(L"VLPumpProbe", wc.hInstance);
}

namespace {

// The frame is in screen coordinates; text and button are mapped into the box's own coordinates so
// that moving the box does not change them.
struct BoxPlaces {
    RECT frame{};
    RECT text{};
    RECT button{};
    LONG fontHeight = 0;
};

// Looks up the controls with ids 0xFFFF and 1000. MapWindowPoints treats each RECT as two POINTs,
// and fontHeight stays 0 when the button reports no font.
BoxPlaces TakeBoxPlaces(HWND box)
{
    BoxPlaces p;
    ::GetWindowRect(box, &p.frame);
    HWND text = ::GetDlgItem(box, 0xFFFF);
    HWND button = ::GetDlgItem(box, 1000);
    ::GetWindowRect(text, &p.text);
    ::GetWindowRect(button, &p.button);
    ::MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&p.text), 2);
    ::MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&p.button), 2);
    LOGFONTW font{};
    if (HGDIOBJ f = reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0));
        f && ::GetObjectW(f, sizeof font, &font))
        p.fontHeight = font.lfHeight;
    return p;
}

}  // namespace

TEST_F(ToolsModule, BoxLaysItselfOutAgainForANewDpi)
{
    // A box moved to a monitor of twice the DPI gets a font made for it and
    // everything measured again, and comes back exactly when moved back.
    BoxPlaces before, doubled, back;
    // Starts at -1 so a thread that never measured cannot pass the zero checks.
    POINT doubledAt{-1, -1};
    std::thread answer([&] {
        HWND box = WaitForWindowOf(GetCurrentProcessId(), L"#32770", 20000);
        if (box == nullptr)
            return;
        before = TakeBoxPlaces(box);
        HDC screen = ::GetDC(nullptr);
        const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        // The suggested rectangle is shifted by (10, 5). WM_DPICHANGED is sent, not posted, so the
        // layout is complete when SendMessageW returns and the box can be measured at once.
        RECT suggested{before.frame.left + 10, before.frame.top + 5, before.frame.right, before.frame.bottom};
        ::SendMessageW(box, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi), reinterpret_cast<LPARAM>(&suggested));
        doubled = TakeBoxPlaces(box);
        // The box's offset from the suggested place; both coordinates must be 0.
        doubledAt = POINT{doubled.frame.left - suggested.left, doubled.frame.top - suggested.top};
        RECT original = before.frame;
        ::SendMessageW(box, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&original));
        back = TakeBoxPlaces(box);
        CancelDialog(box);
    });
    const wchar_t* buttons[] = {L"Retry", L"Cancel"};
    int pressed = s_tools->GetMessages()->ShowBox(nullptr, L"Copy Error", L"Could not copy\r\nC:\\a.dll", buttons, 2);
    answer.join();
    // The helper closes the box with Escape, which selects Cancel, index 1.
    EXPECT_EQ(pressed, 1);
    ASSERT_NE(before.fontHeight, 0);
    // At twice the DPI: a font of twice the height, a box at the suggested
    // place, and text and buttons about twice as large (text is measured).
    EXPECT_NEAR(doubled.fontHeight, 2 * before.fontHeight, 1);
    EXPECT_EQ(doubledAt.x, 0);
    EXPECT_EQ(doubledAt.y, 0);
    auto within = [](LONG got, LONG want, LONG slack) { return got >= want - slack && got <= want + slack; };
    const LONG buttonHeight = before.button.bottom - before.button.top;
    // Tolerances of 2, 1 and 4 pixels allow for rounding when lengths are scaled and text is
    // measured again; the frame only has to grow by more than half.
    EXPECT_TRUE(within(doubled.button.bottom - doubled.button.top, 2 * buttonHeight, 2));
    EXPECT_TRUE(within(doubled.text.left, 2 * before.text.left, 1));
    EXPECT_TRUE(within(doubled.button.right - doubled.button.left, 2 * (before.button.right - before.button.left), 4));
    EXPECT_GT(doubled.frame.right - doubled.frame.left, 3 * (before.frame.right - before.frame.left) / 2);
    // Back where it was, exactly.
    EXPECT_TRUE(::EqualRect(&back.frame, &before.frame));
    EXPECT_TRUE(::EqualRect(&back.text, &before.text));
    EXPECT_TRUE(::EqualRect(&back.button, &before.button));
    EXPECT_EQ(back.fontHeight, before.fontHeight);
}
