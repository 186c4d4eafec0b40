// Setup.exe over what earlier versions left: an Auralis 21 installation is
// carried over by the first silent install of Auralis 22 (settings renamed,
// library moved, obsolete files cleaned, a file in use deleted later), and
// nothing is carried over again by an update or without an Auralis 21.
#include "EndToEndSupport.h"
#include "VLTestPreviousVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace e2e;
using namespace vltest;

namespace {

const std::wstring kRoot = L"C:\\VLUpgrade\\";
const std::wstring kPackage = kRoot + L"Package\\";

class UpgradeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DeleteTree(kRoot);
        ::CreateDirectoryW(kRoot.c_str(), nullptr);
        ASSERT_TRUE(CopySamplePackage(kPackage)) << "sample package missing";
    }
    static void TearDownTestSuite()
    {
        DeleteTree(kRoot);
        RemovePreviousVersion(DefaultPreviousVersion());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kCurrentVersionKey);
    }
    void SetUp() override
    {
        previous = DefaultPreviousVersion();
        newData = ReplaceNoCase(previous.dataFolder, L"Auralis 21", L"Auralis 22");
        ForgetInstallation();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kCurrentVersionKey);
        DeleteTree(newData);
    }
    static bool Installed(const SetupRun& run) { return run.exitCode == 0 || run.exitCode == 3010; }

    PreviousVersion previous;
    std::wstring newData;
};

}  // namespace

TEST_F(UpgradeTest, FirstInstallCarriesTheOldVersionOverAndCleansTheFolder)
{
    ASSERT_TRUE(MakePreviousVersion(previous));
    const std::vector<RegistryEntry> before = ReadRegistryTree(HKEY_CURRENT_USER, kPreviousVersionKey);
    // This version's own TV settings, and what an earlier build left in the folder.
    MakeFolders(newData + L"Settings\\");
    ASSERT_TRUE(WriteText(newData + L"Settings\\TV Shared Settings.ini", "[TV]\r\nChannel=22\r\n"));
    MakeFolders(kDestination + L"Plugins\\LAVFilters\\");
    MakeFolders(kDestination + L"Web\\");
    ASSERT_TRUE(WriteText(kDestination + L"Plugins\\LAVFilters\\LAVAudio.ax", "obsolete"));
    ASSERT_TRUE(WriteText(kDestination + L"Web\\index.html", "obsolete"));
    ASSERT_TRUE(WriteText(kDestination + L"My Notes.txt", "the user's"));

    SetupRun run;
    {
        HeldFile inUse(kDestination + L"fix.dll", CREATE_ALWAYS);
        ASSERT_TRUE(inUse.IsHeld());
        run = RunSetup(kPackage, L"/Silent");
    }
    ASSERT_TRUE(Installed(run)) << run.exitCode;

    EXPECT_EQ(ReadRegistryTree(HKEY_CURRENT_USER, kCurrentVersionKey),
              ExpectedMigratedTree(before, previous.installFolder, kDestination));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::wstring(kCurrentVersionKey) + L"\\Installer"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::wstring(kCurrentVersionKey) + L"\\Views\\Dependencies"));
    EXPECT_EQ(ReadBytes(newData + L"Library\\Main Library.db"), "library records of Auralis 21");
    EXPECT_EQ(ReadBytes(newData + L"Settings\\TV Shared Settings.ini"), "[TV]\r\nChannel=22\r\n");

    EXPECT_FALSE(Exists(kDestination + L"Plugins\\LAVFilters"));
    EXPECT_FALSE(Exists(kDestination + L"Web"));
    EXPECT_TRUE(Exists(kDestination + L"My Notes.txt"));
    // The file in use is deleted by the completion program later.
    EXPECT_EQ(
        RegText(HKEY_LOCAL_MACHINE, std::wstring(kSampleSettingsKey) + L"\\Installer\\Finalize", L"Delete File (0)"),
        kDestination + L"fix.dll|_DELETEFILE");
}

TEST_F(UpgradeTest, UpdatesAndInstallsWithoutAnOldVersionKeepThisVersionsSettings)
{
    RemovePreviousVersion(previous);
    const std::wstring key = kCurrentVersionKey;
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Mine", REG_SZ, L"kept", 10), ERROR_SUCCESS);
    ASSERT_TRUE(Installed(RunSetup(kPackage, L"/Silent")));
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, key, L"Mine"), L"kept");

    // An Auralis 21 appears, but this is now an update of Auralis 22.
    ASSERT_TRUE(MakePreviousVersion(previous));
    ASSERT_TRUE(Installed(RunSetup(kPackage, L"/Silent")));
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, key, L"Mine"), L"kept");
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, key + L"\\Properties", L"Skin"), L"<missing>");
}
