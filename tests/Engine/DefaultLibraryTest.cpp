// The package's default library and settings with the real tools module and
// the real reader module: the copy with "Clone.flg" and without "Settings\",
// the import and its clean-up, the runs that leave everything alone, and the
// journal that takes a failed run's files away again.
#include <gtest/gtest.h>

#include "DefaultLibraryAndSettings.h"
#include "EngineTestSupport.h"
#include "ToolsModuleFixture.h"
#include "VLProcessRecord.h"
#include "VLReaderHost.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"

#include <memory>
#include <string>
#include <vector>

using namespace vltest;

namespace {

const std::wstring kRoot = L"C:\\EngineTest\\DefaultLibrary\\";
const std::wstring kPackage = kRoot + L"Package\\";
const std::wstring kLibrary = kPackage + L"Library\\";
const std::wstring kAppData = kRoot + L"Application Data\\";
const std::wstring kTarget = kAppData + L"Library\\";

std::wstring Section(const wchar_t* path)
{
    std::wstring key = kWizardTestSettingsKey;
    return *path ? key + L"\\" + path : key;
}

// Imported values that stay, and what the clean-up takes away again.
const char kDefaults[] =
    "; defaults\r\n"
    "[Properties]\r\nCrossfade Seconds=dword:3\r\nVisualization=Prism\r\nLibrary=Default\r\n"
    "Library Directory=C:\\Defaults\\\r\nLibrary Name=Default\r\nImport - Last Import Single Folder=C:\\Music\\\r\n"
    "Install - Number Runs Total=dword:42\r\nInstall - Number Runs After Last Install=dword:7\r\n"
    "Install - First Install Date=2024-03-01\r\nInstall - First Install=dword:1\r\n"
    "[Library Server]\r\nUUID=6f1c2a9e\r\nPort=dword:8520\r\n"
    "[DLNA]\r\nEnabled=dword:1\r\n[DLNA\\Servers\\NAS]\r\nAddress=192.168.1.20\r\n"
    "[CD Writer]\r\nSpeed=dword:8\r\n[Installer]\r\nDistributor ID=DEFAULTS\r\n"
    "[Library Specific\\Main]\r\nColumns=Title\r\n[Portable Devices\\Player]\r\nSync=dword:1\r\n";

class DefaultLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DeleteTree(kRoot);
        MakeFolders(kRoot);
        ASSERT_TRUE(MakePackage(kPackage, ""));
        ASSERT_TRUE(s_module.Load(kPackage)) << s_module.Error();
    }
    static void TearDownTestSuite()
    {
        s_module.Unload();
        CleanRegistry();
        DeleteTree(kRoot);
    }
    void SetUp() override
    {
        CleanRegistry();
        DeleteTree(kAppData);
        DeleteTree(kLibrary);
        host = std::make_unique<VLToolsHost>(s_module.Tools());
        context.Tools = host.get();
        context.LibraryFolder = kLibrary.c_str();
    }

    // Two files, a sub-folder, the default settings and the shared TV settings.
    static void MakeLibrary()
    {
        MakeFolders(kLibrary + L"Playlists\\");
        MakeFolders(kLibrary + L"Settings\\");
        ASSERT_TRUE(WriteText(kLibrary + L"Main Library.db", "default library"));
        ASSERT_TRUE(WriteText(kLibrary + L"Playlists\\Favourites.mpl", "#EXTM3U\r\n"));
        ASSERT_TRUE(WriteText(kLibrary + L"Settings\\Default.settings", kDefaults));
        ASSERT_TRUE(WriteText(kLibrary + L"Settings\\TV Shared Settings.ini", "[TV]\r\nChannel=1\r\n"));
    }
    static void UseReaderModule() { VLProcessRecord::Get().SetModuleFolder(BuildPath(L"ProductModules\\").c_str()); }

    bool Run()
    {
        CRecordingProgress progress;
        return CDefaultLibraryAndSettings(context, progress, kAppData.c_str()).LoadDefaultLibraryAndSettings();
    }

    static ToolsModuleFixture s_module;
    std::unique_ptr<VLToolsHost> host;
    CInstallContext context;
};

ToolsModuleFixture DefaultLibrary::s_module;

}  // namespace

// First in the suite: once loaded, the reader module stays for the process.
// Without it nothing is imported, but the TV settings arrive and the store
// is cleaned all the same; once it can be loaded, the import follows.
TEST_F(DefaultLibrary, SettingsWaitForTheReaderModule)
{
    ASSERT_FALSE(VLReaderHost::Get().IsLoaded()) << "an earlier test loaded the reader module";
    VLProcessRecord::Get().SetModuleFolder((kRoot + L"No Reader\\").c_str());
    MakeLibrary();
    SetSetting(HKEY_CURRENT_USER, L"CD Writer", L"Speed", 4);

    EXPECT_TRUE(Run());
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, Section(L"Properties"), L"Visualization"), L"<missing>");
    EXPECT_EQ(ReadBytes(kAppData + L"Settings\\TV Shared Settings.ini"), "[TV]\r\nChannel=1\r\n");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Section(L"CD Writer")));

    UseReaderModule();
    CRecordingProgress progress;
    EXPECT_TRUE(CDefaultLibraryAndSettings(context, progress, kAppData.c_str())
                    .ImportDefaultSettings((kLibrary + L"Settings\\").c_str()));
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, Section(L"Properties"), L"Visualization"), L"Prism");
}

TEST_F(DefaultLibrary, CopiesTheLibraryImportsTheSettingsAndRemovesWhatIsNotToTravel)
{
    UseReaderModule();
    MakeLibrary();
    EXPECT_TRUE(Run());

    // The library, marked as a copy, without its settings folder.
    EXPECT_EQ(ReadBytes(kTarget + L"Main Library.db"), "default library");
    EXPECT_EQ(ReadBytes(kTarget + L"Playlists\\Favourites.mpl"), "#EXTM3U\r\n");
    EXPECT_EQ(SizeOf(kTarget + L"Clone.flg"), 0);
    EXPECT_FALSE(Exists(kTarget + L"Settings"));
    EXPECT_EQ(ReadBytes(kAppData + L"Settings\\TV Shared Settings.ini"), "[TV]\r\nChannel=1\r\n");

    // Imported, and what stays of it.
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, Section(L"Properties"), L"Visualization"), L"Prism");
    EXPECT_EQ(RegDwordOr(HKEY_CURRENT_USER, Section(L"Properties"), L"Crossfade Seconds", 0), 3u);
    EXPECT_EQ(RegDwordOr(HKEY_CURRENT_USER, Section(L"Library Server"), L"Port", 0), 8520u);
    EXPECT_EQ(RegDwordOr(HKEY_CURRENT_USER, Section(L"DLNA"), L"Enabled", 0), 1u);
    // Removed again.
    for (const wchar_t* section : {L"CD Writer", L"Installer", L"Library Specific", L"Portable Devices", L"DLNA\\Servers"})
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Section(section))) << Narrow(section);
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Section(L"Library Server"), L"UUID"), L"<missing>");
    for (const wchar_t* value :
         {L"Library", L"Library Directory", L"Library Name", L"Import - Last Import Single Folder",
          L"Install - Number Runs Total", L"Install - Number Runs After Last Install", L"Install - First Install Date",
          L"Install - First Install"})
        EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Section(L"Properties"), value), L"<missing>") << Narrow(value);

    // A run that fails afterwards takes every file and folder it made away.
    EXPECT_EQ(context.Journal.Rollback(), 4);  // two library files, "Clone.flg", the TV settings
    EXPECT_FALSE(Exists(kAppData));
}

TEST_F(DefaultLibrary, ExistingInstallationKeepsItsLibraryAndSettingsUnlessPortable)
{
    UseReaderModule();
    MakeLibrary();
    struct Case {
        bool existing, portable, loaded;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true},
                         Case{false, true, true}}) {
        SCOPED_TRACE(std::string(c.existing ? "existing" : "new") + (c.portable ? ", portable" : ""));
        CleanRegistry();
        DeleteTree(kAppData);
        context.ExistingInstall = c.existing;
        context.Portable = c.portable;
        EXPECT_EQ(Run(), c.loaded);
        EXPECT_EQ(Exists(kTarget + L"Main Library.db"), c.loaded);
        EXPECT_EQ(Exists(kTarget + L"Clone.flg"), c.loaded);
        EXPECT_EQ(Exists(kAppData + L"Settings\\TV Shared Settings.ini"), c.loaded);
        EXPECT_EQ(RegText(HKEY_CURRENT_USER, Section(L"Properties"), L"Visualization"),
                  c.loaded ? L"Prism" : L"<missing>");
    }
}

// "Thumbs.db" does not make a library, in the folder or below it.
TEST_F(DefaultLibrary, LibraryHoldingOnlyThumbsDbIsNoLibrary)
{
    UseReaderModule();
    MakeFolders(kLibrary + L"Covers\\");
    ASSERT_TRUE(WriteText(kLibrary + L"Thumbs.db", "thumbnails"));
    ASSERT_TRUE(WriteText(kLibrary + L"Covers\\thumbs.db", "thumbnails"));
    EXPECT_TRUE(Run());
    EXPECT_FALSE(Exists(kTarget));
    EXPECT_FALSE(Exists(kAppData + L"Settings"));
    EXPECT_EQ(context.Journal.GetCreatedFiles().GetCount(), 0);
}

// A library left by an uninstall (which keeps it) or by an earlier portable
// install is the user's: the defaults do not replace it or its TV settings,
// and a failed run does not take it away. The settings are imported.
TEST_F(DefaultLibrary, UsersLibraryAndTvSettingsAreKept)
{
    UseReaderModule();
    MakeLibrary();
    MakeFolders(kTarget + L"Settings\\");
    MakeFolders(kAppData + L"Settings\\");
    ASSERT_TRUE(WriteText(kTarget + L"Main Library.db", "the user's library"));
    ASSERT_TRUE(WriteText(kTarget + L"Settings\\View.ini", "the user's view"));
    ASSERT_TRUE(WriteText(kAppData + L"Settings\\TV Shared Settings.ini", "[TV]\r\nChannel=22\r\n"));

    EXPECT_TRUE(Run());
    EXPECT_EQ(ReadBytes(kTarget + L"Main Library.db"), "the user's library");
    EXPECT_EQ(ReadBytes(kTarget + L"Settings\\View.ini"), "the user's view");
    EXPECT_FALSE(Exists(kTarget + L"Playlists"));
    EXPECT_FALSE(Exists(kTarget + L"Clone.flg"));
    EXPECT_EQ(ReadBytes(kAppData + L"Settings\\TV Shared Settings.ini"), "[TV]\r\nChannel=22\r\n");
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, Section(L"Properties"), L"Visualization"), L"Prism");

    context.Journal.Rollback();
    EXPECT_EQ(ReadBytes(kTarget + L"Main Library.db"), "the user's library");
    EXPECT_EQ(ReadBytes(kAppData + L"Settings\\TV Shared Settings.ini"), "[TV]\r\nChannel=22\r\n");
}
