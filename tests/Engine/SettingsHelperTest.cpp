// The numbered settings over the real tools module: stored values, the
// distributor's defaults from Install.xml, the built-in defaults, and the
// shell integration switch through the stand-in PackageInstaller.exe.
#include "CSettingsHelper.h"
#include "ComponentRunner.h"
#include "EngineTestSupport.h"
#include "StandinJournal.h"
#include "ToolsModuleFixture.h"
#include "VLLog.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestText.h"

#include <shlobj.h>
#include <windows.h>

namespace {

// This context-menu handler key sits under HKEY_CLASSES_ROOT. Its presence is what the helper
// reports for id 5, the shell integration switch.
const wchar_t kHandlerKey[] = L"*\\shellex\\ContextMenuHandlers\\Auralis";  // product name form 2

// The distributor defaults: MAKEDEFAULTPLAYER 0, START_MODE 2, a media location and a rip sound
// file. The cases show that a stored value still beats these defaults.
const char kConfiguredInstallXml[] =
    "<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\">\n<Product><Features></Features></Product>\n"
    "<DefaultSettings><MAKEDEFAULTPLAYER>0</MAKEDEFAULTPLAYER><START_MODE>2</START_MODE>"
    "<MEDIALOCATION>D:\\Tunes\\</MEDIALOCATION><RIP_SOUNDFILE>ding.wav</RIP_SOUNDFILE></DefaultSettings>\n"
    "</VLIC>\n";

// Removes the key first, so each case starts from a known state; errors are ignored when the key
// is absent. The key is created again only if present is true.
void SetHandlerKey(bool present)
{
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kHandlerKey);
    ::RegDeleteKeyW(HKEY_CLASSES_ROOT, kHandlerKey);
    if (!present)
        return;
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, kHandlerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
}

// Returns the user's Music folder with a trailing backslash, or empty text if the lookup fails.
// CoTaskMemFree runs on both paths and accepts a null pointer.
std::wstring MusicFolder()
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Music, 0, nullptr, &path)))
        folder = std::wstring(path) + L"\\";
    ::CoTaskMemFree(path);
    return folder;
}

// A package whose Install.xml has the distributor defaults above, or a
// plain one whose settings key is volatile: the store's non-volatile
// "Properties" cannot be created below it, so no section opens.
enum class World { Configured, NoSection };

// Builds a package in a scratch folder named after the world and clears the test registry. It then
// either writes the configured Install.xml or creates the volatile settings key. Any failure
// returns empty text, which the callers assert against.
std::wstring MakeWorld(World world)
{
    std::wstring folder = Str(ScratchFolder(world == World::Configured ? L"Configured" : L"NoSection"));
    if (!vltest::MakePackage(folder, ""))
        return L"";
    vltest::CleanRegistry();
    if (world == World::Configured)
        return vltest::WriteText(folder + L"Install.xml", kConfiguredInstallXml) ? folder : L"";
    // The parent must exist as an ordinary key first: creating the path
    // volatile would make "Software\Velmora Labs" volatile as well, and no
    // ordinary key could be created below it for the rest of the session.
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Velmora Labs", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return L"";
    ::RegCloseKey(key);
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, vltest::kWizardTestSettingsKey, 0, nullptr, REG_OPTION_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return L"";
    ::RegCloseKey(key);
    return folder;
}

// The first id past the settings table. Every id from here up has an empty SettingName and refuses
// writes.
constexpr unsigned kOutside = 75;

}  // namespace

TEST(SettingsHelper, ReadsStoredThenConfiguredThenBuiltInValues)
{
    const std::wstring music = MusicFolder();
    ASSERT_FALSE(music.empty());
    struct Case {
        const char* what;
        World world;
        bool handler;  // the product's context-menu handler key exists
        unsigned id;
        int number;
        std::wstring text;
        const wchar_t* key;
    };
    const Case cases[] = {
        {"stored number wins over both defaults", World::Configured, false, 1, 7, L"7", L"MAKEDEFAULTPLAYER"},
        {"configuration overrides a number", World::Configured, false, 9, 2, L"2", L"START_MODE"},
        {"key not configured: built-in 0", World::Configured, false, 2, 0, L"", L"MINIMIZETOSYSTRAY"},
        {"key not configured: built-in 1", World::Configured, false, 4, 1, L"", L"MINIME_INACTIVETRANSPARENT"},
        {"built-in 3", World::Configured, false, 16, 3, L"", L"LIBCONVERSION_ENCODER"},
        {"built-in 4, no key", World::Configured, false, 72, 4, L"", nullptr},
        {"without a key the configuration cannot reach it", World::Configured, false, 12, 1, L"", nullptr},
        {"stored text wins", World::Configured, false, 0, 0, L"E:\\Stored\\", L"MEDIALOCATION"},
        {"configuration overrides a text", World::Configured, false, 50, 0, L"ding.wav", L"RIP_SOUNDFILE"},
        {"built-in text", World::Configured, false, 51, 0, L"chord.wav", L"BURN_SOUNDFILE"},
        {"handler key present: shell integration on", World::Configured, true, 5, 1, L"", L"ENABLESHELLINTEGRATION"},
        {"handler key absent: shell integration off", World::Configured, false, 5, 0, L"", L"ENABLESHELLINTEGRATION"},
        {"first id outside the table", World::Configured, false, kOutside, 0, L"", nullptr},
        {"largest id", World::Configured, false, 0xFFFFFFFFu, 0, L"", nullptr},
        {"no section, no configured keys: built-in number", World::NoSection, false, 1, 1, L"", L"MAKEDEFAULTPLAYER"},
        {"no section: music folder", World::NoSection, false, 0, 0, music, L"MEDIALOCATION"},
        {"no section: text without a key", World::NoSection, false, 20, 0, L"Video", nullptr},
        {"no section: handler key present", World::NoSection, true, 5, 1, L"", L"ENABLESHELLINTEGRATION"},
    };

    CWin32ComponentRunner runner;
    for (World world : {World::Configured, World::NoSection}) {
        std::wstring package = MakeWorld(world);
        ASSERT_FALSE(package.empty());
        vltest::SetSetting(HKEY_CURRENT_USER, L"Properties", L"General - Make Default Music Player", 7);
        vltest::SetSetting(HKEY_CURRENT_USER, L"Properties", L"General - Music Location", L"E:\\Stored\\");
        vltest::ToolsModuleFixture module;
        ASSERT_TRUE(module.Load(package)) << module.Error();
        VLToolsHost tools(module.Tools());
        CSettingsHelper settings(tools, runner, package.c_str());

        for (const Case& c : cases) {
            if (c.world != world)
                continue;
            // The handler key is set for each case, because id 5 is read from the key's presence
            // rather than from the store.
            SetHandlerKey(c.handler);
            EXPECT_EQ(settings.GetNumber(c.id), c.number) << c.what;
            EXPECT_EQ(Str(settings.GetText(c.id)), c.text) << c.what;
            EXPECT_EQ(Str(settings.ConfigurationKey(c.id)), c.key ? c.key : L"") << c.what;
            // SettingName is empty exactly for ids at or past kOutside, and 0xFFFFFFFF is one of
            // them.
            EXPECT_EQ(settings.SettingName(c.id).IsEmpty(), c.id >= kOutside) << c.what;
        }

        // Writes reach the store only through an open section and a known id.
        const bool open = world == World::Configured;
        EXPECT_EQ(settings.SetNumber(9, 4), open);
        EXPECT_EQ(settings.SetText(50, L"bell.wav"), open);
        // Without a section the failed writes leave the reads at their fallbacks: 0 for id 9 and
        // "chord.wav" for id 50.
        EXPECT_EQ(settings.GetNumber(9), open ? 4 : 0);
        EXPECT_EQ(Str(settings.GetText(50)), open ? L"bell.wav" : L"chord.wav");
        EXPECT_FALSE(settings.SetNumber(kOutside, 1));
        EXPECT_FALSE(settings.SetText(kOutside, L"x"));
    }
    SetHandlerKey(false);
    vltest::CleanRegistry();
}

// The shell extensions are switched only when their presence differs from
// the value written; a failed switch writes nothing.
TEST(SettingsHelper, ShellIntegrationRunsThePackageInstallerOnlyOnAChange)
{
    VLString scratch = ScratchFolder();
    std::wstring journal = Str(scratch) + L"journal.txt";
    ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", journal.c_str());
    VLLog::Close();
    VLLog::SetFolder(scratch);
    std::wstring package = MakeWorld(World::Configured);
    ASSERT_FALSE(package.empty());
    vltest::ToolsModuleFixture module;
    ASSERT_TRUE(module.Load(package)) << module.Error();
    VLToolsHost tools(module.Tools());
    CWin32ComponentRunner runner;
    const VLString standins = vltest::BuildPath(L"standins\\").c_str();
    ASSERT_TRUE(vltest::Exists(Str(standins) + L"PackageInstaller.exe"));

    struct Case {
        bool handler;
        int value;
        const wchar_t* folder;  // of PackageInstaller.exe
        bool result;
        const wchar_t* started;  // its arguments, or null when it must not start
        DWORD stored;
    };
    // GetSetting returns this when the value is absent, so the failed case proves that nothing was
    // stored.
    const DWORD kUnset = 0xDEAD;
    // A handler key that matches the value starts nothing. A mismatch runs the package installer
    // to unregister or register the shell extensions. A folder without the program returns false
    // and stores nothing.
    const Case cases[] = {
        {true, 1, nullptr, true, nullptr, 1},
        {true, 0, nullptr, true, L"/UnRegDLL Shell Extensions", 0},
        {false, 0, nullptr, true, nullptr, 0},
        {false, 1, nullptr, true, L"/RegDLL Shell Extensions", 1},
        {false, 1, L"C:\\EngineTest\\NoProgram\\", false, nullptr, kUnset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "handler " << c.handler << ", value " << c.value);
        // Clearing the registry in each case means the stored value read afterwards can only come
        // from this case's write.
        vltest::CleanRegistry();
        SetHandlerKey(c.handler);
        ::DeleteFileW(journal.c_str());
        CSettingsHelper settings(tools, runner, c.folder ? VLString(c.folder) : standins);

        EXPECT_EQ(settings.SetNumber(5, c.value), c.result);
        // Its start line, then its own note of what it did.
        std::vector<StandinJournalEntry> starts = StandinJournalRead(journal);
        ASSERT_EQ(starts.size(), c.started ? 2u : 0u);
        if (c.started) {
            EXPECT_EQ(starts[0].Program, L"PackageInstaller.exe");
            EXPECT_EQ(starts[0].Arguments, c.started);
        }
        EXPECT_EQ(vltest::GetSetting(HKEY_CURRENT_USER, L"Properties", L"General - Enable Shell Integration", kUnset),
                  c.stored);
    }
    std::string log;
    // The log is read with read and write sharing because VLLog may still hold it open. Both the
    // success and the failure of RunPackageInstaller must have been logged.
    ASSERT_TRUE(vltest::ReadBytes(Str(VLLog::GetFilePath()), log, FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_NE(log.find("SETTINGS_ENABLESHELLINTEGRATION (1)"), std::string::npos);
    EXPECT_NE(log.find("bShellIntegration == 0"), std::string::npos);
    EXPECT_NE(log.find("RunPackageInstaller == 1"), std::string::npos);
    EXPECT_NE(log.find("RunPackageInstaller == 0"), std::string::npos);

    // Restores the global state this test changed (handler key, registry, log folder and
    // environment variable) for the tests that run after it.
    SetHandlerKey(false);
    vltest::CleanRegistry();
    VLLog::Close();
    VLLog::SetFolder(nullptr);
    ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", nullptr);
}
