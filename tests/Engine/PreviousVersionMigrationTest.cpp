// Carrying Auralis 21 over to Auralis 22: the registry tree with its texts
// renamed, the library, the shared TV settings, and the cases that must
// leave everything alone.
#include <gtest/gtest.h>

#include "PreviousVersionMigration.h"
#include "VLTestFiles.h"
#include "VLTestPreviousVersion.h"
#include "VLTestRegistry.h"

using namespace vltest;

namespace {

const std::wstring kDestination = L"C:\\Program Files\\Velmora Group\\Auralis 22\\";

class PreviousVersionMigration : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = DefaultPreviousVersion();
        ASSERT_TRUE(MakePreviousVersion(previous));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kCurrentVersionKey);
        newData = ReplaceNoCase(previous.dataFolder, L"Auralis 21", L"Auralis 22");
        DeleteTree(newData);
        context.DestinationFolder = kDestination.c_str();
        context.Product.NameForm3 = L"Auralis 22";
    }
    void TearDown() override
    {
        RemovePreviousVersion(previous);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kCurrentVersionKey);
        DeleteTree(newData);
    }

    PreviousVersion previous;
    std::wstring newData;
    CInstallContext context;
};

}  // namespace

// Every value arrives: texts with the old name and the old folder replaced in
// any letter case, everything else byte for byte; "Installer" and
// "Dependencies" stay behind at the top only; "Library" and "Libraries" of
// the properties are dropped.
TEST_F(PreviousVersionMigration, RegistryTreeArrivesRenamed)
{
    const std::vector<RegistryEntry> before = ReadRegistryTree(HKEY_CURRENT_USER, kPreviousVersionKey);
    ASSERT_TRUE(CPreviousVersionMigration(context, newData.c_str()).Run());

    const std::vector<RegistryEntry> expected = ExpectedMigratedTree(before, previous.installFolder, kDestination);
    EXPECT_EQ(ReadRegistryTree(HKEY_CURRENT_USER, kCurrentVersionKey), expected);
    // Spot checks that the table above cannot hide.
    const std::wstring current = kCurrentVersionKey;
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, current + L"\\Properties", L"Skin"), L"Auralis 22 Classic");
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, current + L"\\Plugins\\Input\\mp3", L"Path"),
              kDestination + L"Plugins\\in_mp3.dll");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, current + L"\\Installer"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, current + L"\\Views\\Dependencies\\Deeper"));
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, current + L"\\Properties", L"Library"), L"<missing>");

    // The library moved, the shared TV settings copied.
    EXPECT_EQ(ReadBytes(newData + L"Library\\Main Library.db"), "library records of Auralis 21");
    EXPECT_TRUE(Exists(newData + L"Library\\Thumbnails\\cover.jpg"));
    EXPECT_EQ(ReadBytes(newData + L"Settings\\TV Shared Settings.ini"), "[TV]\r\nChannel=21\r\n");
}

TEST_F(PreviousVersionMigration, ExistingSettingsOfThisVersionAreKept)
{
    const std::wstring current = kCurrentVersionKey;
    ::RegSetKeyValueW(HKEY_CURRENT_USER, current.c_str(), L"Mine", REG_SZ, L"kept", 10);
    MakeFolders(newData + L"Settings\\");
    ASSERT_TRUE(WriteBytes(newData + L"Settings\\TV Shared Settings.ini", "[TV]\r\nChannel=22\r\n"));

    // Nothing to carry over when there never was an Auralis 21.
    RemovePreviousVersion(previous);
    EXPECT_FALSE(CPreviousVersionMigration(context, newData.c_str()).Run());
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, current, L"Mine"), L"kept");

    // With one, the tree is replaced, but this version's TV settings file stays.
    ASSERT_TRUE(MakePreviousVersion(previous));
    EXPECT_TRUE(CPreviousVersionMigration(context, newData.c_str()).Run());
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, current, L"Mine"), L"<missing>");
    EXPECT_EQ(ReadBytes(newData + L"Settings\\TV Shared Settings.ini"), "[TV]\r\nChannel=22\r\n");
}

TEST_F(PreviousVersionMigration, UpdatesPortableNoUpgradeAndOtherVersionsCarryNothing)
{
    struct Case {
        const char* name;
        void (*change)(CInstallContext&);
    };
    const Case cases[] = {
        {"update of this version", [](CInstallContext& c) { c.ExistingInstall = true; }},
        {"portable", [](CInstallContext& c) { c.Portable = true; }},
        {"no upgrade", [](CInstallContext& c) { c.NoUpgrade = true; }},
        {"another major version", [](CInstallContext& c) { c.Product.NameForm3 = L"Auralis 23"; }},
    };
    for (const Case& c : cases) {
        CInstallContext changed;
        changed.DestinationFolder = context.DestinationFolder;
        changed.Product.NameForm3 = context.Product.NameForm3;
        c.change(changed);
        EXPECT_FALSE(CPreviousVersionMigration(changed, newData.c_str()).Run()) << c.name;
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kCurrentVersionKey)) << c.name;
        EXPECT_FALSE(Exists(newData + L"Library")) << c.name;
    }
}
