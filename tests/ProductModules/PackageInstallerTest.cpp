// The real PackageInstaller.exe with "/RegFileAssociations" on a product of
// its own (own name, settings key and file types, so no other test's
// associations are touched): the selection is associated, a type unticked
// later goes back to the program it belonged to, and a folder without the
// tools module ends with its own code and a journal line.
#include "StandinJournal.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"

#include <gtest/gtest.h>

using namespace vltest;

namespace {

// kRoot is removed before and after each test; everything the test writes lies below it.
const std::wstring kRoot = L"C:\\VLPackageInstallerTest\\";
const std::wstring kProgram = kRoot + L"Package\\Quenbox\\";
const std::wstring kJournal = kRoot + L"journal.txt";
const wchar_t kSettings[] = L"Software\\Velmora Labs\\VLPackageInstallerTest";
// The per-user Explorer record for .vlta, which must be set on association and restored on
// hand-back.
const wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.vlta";

// SettingsKey points at kSettings, where SetSelection stores the ticked types; .vltp from
// FileExtension is among the keys ForgetTypes removes.
const char kProductDocument[] =
    "Name0=Tessel\r\nName1=Tessel 5\r\nName2=Tessel\r\nName3=Tessel 5\r\nName5=Velmora Tessel 5\r\n"
    "Version=5.0\r\nMainProgram=Tessel.exe\r\nLauncherName=Tessel Launcher.exe\r\n"
    "LauncherPath=Tessel Launcher.exe\r\nFileExtension=vltp\r\n"
    "SettingsKey=Software\\Velmora Labs\\VLPackageInstallerTest\r\n";
// Lists three types; vltc is never selected, so .vltc must never appear.
const char kCatalogue[] =
    "<?xml version=\"1.0\"?>\n<QBFA version=\"1.0\">\n<DescriptionTypes>\n"
    "<Audio>Tessel A (vlta);Tessel B (vltb)</Audio>\n<Image></Image>\n<Video></Video>\n<Data></Data>\n"
    "<Playlist>Tessel C (vltc)</Playlist>\n<Unknown></Unknown>\n</DescriptionTypes>\n"
    "<DefaultFileTypes>vlta;vltb</DefaultFileTypes>\n<QBTypes>vlta;vltb;vltc</QBTypes>\n</QBFA>\n";

// Stores the semicolon list of ticked types; the byte count includes the terminator, as REG_SZ
// expects.
void SetSelection(const wchar_t* types)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Properties").c_str(), 0, nullptr, 0,
                                KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExW(key, L"File Associations - Selected Media Types", 0, REG_SZ, reinterpret_cast<const BYTE*>(types),
                     static_cast<DWORD>((wcslen(types) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

// Creates the key if needed; a null name sets the key's default value.
void SetText(HKEY root, const std::wstring& path, const wchar_t* name, const wchar_t* text)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                     static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

// Removes every key a run may create, both before and after a test, so a failed run leaves nothing
// behind for the next one.
void ForgetTypes()
{
    for (const wchar_t* key : {L".vlta", L".vltb", L".vltc", L".vltp", L"Tessel.5.0.File", L"Tessel.5.0.Mime"})
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kExplorer);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
}

// Runs the program and waits up to 60 seconds; if the wait fails it returns 0xDEAD, which no test
// expects.
DWORD RunPackageInstaller(const std::wstring& program)
{
    TestProcess process;
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(process.Start(program, L"/RegFileAssociations"));
    DWORD code = 0xDEAD;
    EXPECT_TRUE(process.Wait(60000, code));
    return code;
}

class PackageInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetTypes();
        DeleteTree(kRoot);
        MakeFolders(kRoot);
        ASSERT_TRUE(MakePackage(kRoot + L"Package\\", ""));
        ASSERT_TRUE(WriteText(kProgram + L"Product.ini", kProductDocument));
        ASSERT_TRUE(WriteText(kProgram + L"Data\\Default Resources\\FileAssociations.xml", kCatalogue));
        ASSERT_TRUE(::CopyFileW(BuildPath(L"standins\\PackageInstaller.exe").c_str(),
                                (kProgram + L"PackageInstaller.exe").c_str(), FALSE));
        ::DeleteFileW(kJournal.c_str());
        ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", kJournal.c_str());
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", nullptr);
        ForgetTypes();
        DeleteTree(kRoot);
    }
};

}  // namespace

TEST_F(PackageInstallerTest, AssociatesTheSelectionAndHandsBackWhatWasUnticked)
{
    // Another program owns .vlta before the product comes.
    SetText(HKEY_CLASSES_ROOT, L".vlta", nullptr, L"Foreign.vlta");
    // The foreign owner's values that must come back unchanged once .vlta is unticked.
    SetText(HKEY_CLASSES_ROOT, L".vlta", L"PerceivedType", L"audio");
    SetText(HKEY_CURRENT_USER, kExplorer, L"Progid", L"Foreign.vlta");

    SetSelection(L"vlta;vltb");
    // Exit code 0 means the run succeeded.
    ASSERT_EQ(RunPackageInstaller(kProgram + L"PackageInstaller.exe"), 0u);
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, L".vlta", nullptr), L"Tessel.5.0.File");
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, kExplorer, L"Progid"), L"Tessel.5.0.File");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, L".vltb", nullptr), L"Tessel.5.0.File");
    // vltc was not selected, so no key may be created for it.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L".vltc"));
    // The registration applied its script: the ProgID the types name exists.
    EXPECT_NE(RegText(HKEY_CLASSES_ROOT, L"Tessel.5.0.File\\shell\\open\\command", nullptr), L"<missing>");

    // A reinstall with .vlta unticked gives it back as it was.
    SetSelection(L"vltb");
    ASSERT_EQ(RunPackageInstaller(kProgram + L"PackageInstaller.exe"), 0u);
    // The foreign ProgID is back as the default value and in Explorer's Progid, PerceivedType is
    // kept, and neither Content Type nor the Tessel.5.0.Default.BAK backup value is left behind.
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, L".vlta", nullptr), L"Foreign.vlta");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, L".vlta", L"PerceivedType"), L"audio");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, L".vlta", L"Content Type"), L"<missing>");
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, kExplorer, L"Progid"), L"Foreign.vlta");
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, L".vlta", L"Tessel.5.0.Default.BAK"), L"<missing>");
    // vltb stays ticked, so it keeps the product's ProgID.
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, L".vltb", nullptr), L"Tessel.5.0.File");

    std::vector<StandinJournalEntry> journal = StandinJournalRead(kJournal);
    // Two runs with two entries each give 4; entry 3 is the second run's report.
    ASSERT_EQ(journal.size(), 4u);  // each run: its start, then what it did
    EXPECT_EQ(journal[3].Arguments, L"RegFileAssociations: associated 'vltb', handed back 'vlta'");
}

TEST_F(PackageInstallerTest, WithoutTheToolsModuleItEndsWithItsCodeAndSaysWhy)
{
    // This folder holds only the program, with no package beside it.
    const std::wstring bare = kRoot + L"Bare\\";
    MakeFolders(bare);
    ASSERT_TRUE(::CopyFileW(BuildPath(L"standins\\PackageInstaller.exe").c_str(),
                            (bare + L"PackageInstaller.exe").c_str(), FALSE));
    SetSelection(L"vlta");
    // Exit code 2 is the failure code this test expects for a folder without the tools module.
    EXPECT_EQ(RunPackageInstaller(bare + L"PackageInstaller.exe"), 2u);
    // Nothing is associated when the run stops early.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L".vlta"));
    std::vector<StandinJournalEntry> journal = StandinJournalRead(kJournal);
    // One run gives its start entry, then the reason, which names the folder it tried.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].Arguments, L"/RegFileAssociations");
    EXPECT_EQ(journal[1].Arguments, L"RegFileAssociations: the tools module did not load from " + bare);
}
