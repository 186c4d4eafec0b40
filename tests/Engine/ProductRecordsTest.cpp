// The uninstall entry and installations record read back from the registry
// value by value; the installer values and counters from the settings store.
#include "EngineTestSupport.h"
#include "ProductRecords.h"
#include "VLFileSystem.h"
#include "VLHandle.h"
#include "VLTestFiles.h"
#include "VLTestText.h"

#include <windows.h>

#include <cstring>

namespace {

// One registry value as read back. Type stays REG_NONE and Exists stays false when the key or the
// value cannot be read. Number is filled only for REG_DWORD and Text for every other type.
struct CRegValue {
    DWORD Type = REG_NONE;
    std::wstring Text;
    DWORD Number = 0;
    bool Exists = false;
};

// Opens keyPath under HKEY_LOCAL_MACHINE for reading and queries name; a null name reads the key's
// default value. Any failure returns the default CRegValue with Exists false, and that includes a
// value too large for the buffer.
CRegValue ReadValue(const VLString& keyPath, const wchar_t* name)
{
    CRegValue value;
    VLUniqueKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return value;
    wchar_t buffer[1024] = {};
    // The reported size is one wchar_t short of the buffer, so the zero-filled last character
    // always ends the text even when the stored string lacks a null. That allows at most 1023
    // characters (2046 bytes).
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (::RegQueryValueExW(key.Get(), name, nullptr, &value.Type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
        return value;
    value.Exists = true;
    // The DWORD is copied out of the raw bytes. Every other type, REG_EXPAND_SZ included, is read
    // as text up to the first null.
    if (value.Type == REG_DWORD)
        std::memcpy(&value.Number, buffer, sizeof(DWORD));
    else
        value.Text = buffer;
    return value;
}

// True only if the key opens for reading under HKEY_LOCAL_MACHINE; VLUniqueKey closes the handle
// on return.
bool KeyExists(const VLString& keyPath)
{
    VLUniqueKey key;
    return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// Removes the key with all its subkeys and ignores the result, so tests can call it before a run
// whether or not the key exists.
void DeleteKey(const VLString& keyPath)
{
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, keyPath);
}

// Fills the fixture's context with the values the records are written from. form3 names the
// installations record subkey, so each test passes its own name and the tests do not read each
// other's records. The icon path is built on the fixture's destination folder.
void FillProduct(CEngineFixture& f, const wchar_t* form3)
{
    CProductInfo& p = f.Context.Product;
    p.NameForm1 = L"Auralis 22";
    p.NameForm3 = form3;
    p.VersionDesignation = L"22.0.1.1805";
    p.WebAddress = L"https://www.velmora.example/auralis";
    p.MainProgramFile = L"Nuvicore.exe";
    p.LauncherName = L"Nuvicore Launcher.exe";
    p.ApplicationIcon = f.Destination + L"Data\\Default Art\\application.ico";
    f.Context.ExistingUninstallKey = L"Auralis 22 (Test)";
    f.Context.OsVersionCode = 1012;
}

// Looks the value up in the test host's in-memory store, first the section and then the name, and
// returns null if either is absent. The pointer points into the map, so it is only good until the
// map changes.
const CStoredValue* Stored(CTestHost& host, const wchar_t* section, const wchar_t* name)
{
    auto s = host.Sections.find(section);
    if (s == host.Sections.end())
        return nullptr;
    auto v = s->second.find(name);
    return v == s->second.end() ? nullptr : &v->second;
}

}  // namespace

TEST(ProductRecords, UninstallEntryHasItsValues)
{
    CEngineFixture f;
    FillProduct(f, L"Auralis 22 Records");
    // 3000 + 1025 bytes in two folders: 4025 bytes make 4 KB, rounded up.
    VLFileSystem::EnsureDirectory(f.Destination + L"Skins\\");
    ASSERT_TRUE(vltest::WriteBytes(Str(f.Destination) + L"Auralis.exe", std::string(3000, 'a')));
    ASSERT_TRUE(vltest::WriteBytes(Str(f.Destination) + L"Skins\\Skin.dat", std::string(1025, 'b')));
    // This local time is taken before the write and is compared, together with a second reading
    // taken afterwards, with InstallDate at the end of the test.
    SYSTEMTIME before = {};
    ::GetLocalTime(&before);
    VLString key = VLString(kUninstallKeyRoot) + f.Context.ExistingUninstallKey;
    // Clearing the key first means every value read below must have come from this write and not
    // from an earlier run.
    DeleteKey(key);
    // An existing entry (found by the destination page) is written over.
    {
        VLUniqueKey old;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, old.Put(), nullptr), 0);
        // sizeof counts the terminating null, so the REG_SZ data includes it: 10 characters plus
        // the null make 11 wchar_t, or 22 bytes.
        const wchar_t stale[] = L"Auralis 21";
        ::RegSetValueExW(old.Get(), L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(stale), sizeof(stale));
    }
    CProductRecords(f.Context).WriteUninstallEntry();

    // Each text value must exist, be REG_SZ and match exactly. The three link values all take the
    // one web address, and the quiet uninstall command quotes the uninstaller path and adds /S.
    struct Row {
        const wchar_t* name;
        std::wstring want;
    } rows[] = {
        {L"DisplayName", L"Auralis 22"},
        {L"HelpLink", L"https://www.velmora.example/auralis"},
        {L"URLUpdateInfo", L"https://www.velmora.example/auralis"},
        {L"URLInfoAbout", L"https://www.velmora.example/auralis"},
        {L"InstallLocation", Str(f.Destination)},
        {L"Publisher", L"Velmora, Inc."},
        {L"DisplayVersion", L"22.0.1.1805"},
        {L"DisplayIcon", Str(f.Destination) + L"Data\\Default Art\\application.ico"},
        {L"UninstallString", Str(f.Destination) + L"VLMediaUninstall.exe"},
        {L"QuietUninstallString", L"\"" + Str(f.Destination) + L"VLMediaUninstall.exe\" /S"},
    };
    for (const Row& row : rows) {
        CRegValue v = ReadValue(key, row.name);
        EXPECT_TRUE(v.Exists) << row.name;
        EXPECT_EQ(v.Type, static_cast<DWORD>(REG_SZ)) << row.name;
        EXPECT_EQ(v.Text, row.want) << row.name;
    }

    struct NumberRow {
        const wchar_t* name;
        DWORD want;
    } numbers[] = {{L"EstimatedSize", 4}, {L"NoModify", 1}, {L"NoRepair", 1}};
    // These rows do not check Exists, but a missing value still fails because its Type stays
    // REG_NONE.
    for (const NumberRow& row : numbers) {
        CRegValue v = ReadValue(key, row.name);
        EXPECT_EQ(v.Type, static_cast<DWORD>(REG_DWORD)) << row.name;
        EXPECT_EQ(v.Number, row.want) << row.name;
    }

    // The date of the run (either side of a midnight that fell during it).
    SYSTEMTIME after = {};
    ::GetLocalTime(&after);
    CRegValue date = ReadValue(key, L"InstallDate");
    EXPECT_EQ(date.Type, static_cast<DWORD>(REG_SZ));
    // The value passes if it equals the text for either reading, so a run that crosses midnight
    // does not fail.
    EXPECT_TRUE(date.Text == Str(VLInstallDateText(before)) || date.Text == Str(VLInstallDateText(after)))
        << vltest::Narrow(date.Text);
}

// Year, month and day are zero-padded to four, two and two digits: 999-9-9 gives "09990909", and
// 2027-1-5 gives "20270105".
TEST(ProductRecords, InstallDateIsYearMonthDay)
{
    struct Case {
        WORD year, month, day;
        const wchar_t* want;
    } cases[] = {{2026, 12, 11, L"20261211"}, {2027, 1, 5, L"20270105"}, {999, 9, 9, L"09990909"}};
    for (const Case& c : cases) {
        SYSTEMTIME date = {};
        date.wYear = c.year;
        date.wMonth = c.month;
        date.wDay = c.day;
        EXPECT_EQ(Str(VLInstallDateText(date)), c.want);
    }
}

// Without an uninstall key name nothing is written (the values would land in
// the list of all uninstall entries).
TEST(ProductRecords, UninstallEntryNeedsAKeyName)
{
    CEngineFixture f;
    FillProduct(f, L"Auralis 22 Records");
    f.Context.ExistingUninstallKey = L"";
    CProductRecords(f.Context).WriteUninstallEntry();
    // UninstallString is looked for directly under kUninstallKeyRoot, because that is where the
    // value would land if an empty name were appended.
    EXPECT_FALSE(ReadValue(kUninstallKeyRoot, L"UninstallString").Exists);
}

TEST(ProductRecords, InstallationsRecordValueByValue)
{
    CEngineFixture f;
    FillProduct(f, L"Auralis 22 Installations");
    f.Context.DistributorID = L"ACME";
    // The expected Version "1.2.3" comes from the module copied here. The portable test copies no
    // program and reads an empty version.
    ASSERT_TRUE(CopyModule(L"EngineVersion1.dll", f.Installer + L"Quenbox\\Nuvicore.exe"));
    VLString record = VLString(kInstallationsKey) + L"\\Auralis 22 Installations";
    DeleteKey(record);

    CProductRecords(f.Context).WriteInstallationsRecord();

    // The default value of the installations key must hold this record's name, which is the form3
    // text passed to FillProduct.
    EXPECT_EQ(ReadValue(kInstallationsKey, nullptr).Text, L"Auralis 22 Installations");
    struct Row {
        const wchar_t* name;
        std::wstring want;
    } rows[] = {
        {L"Path", Str(f.Destination)},
        {L"Version", L"1.2.3"},
        {L"Launcher Name", L"Nuvicore Launcher.exe"},
        {L"Uninstall Key", L"Auralis 22 (Test)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReadValue(record, row.name).Text, row.want) << row.name;
    // Only the path is written as a path.
    EXPECT_EQ(ReadValue(record, L"Path").Type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(ReadValue(record, L"Version").Type, static_cast<DWORD>(REG_SZ));
    // OS Version is stored as a REG_DWORD holding the OsVersionCode 1012 set by FillProduct.
    CRegValue os = ReadValue(record, L"OS Version");
    EXPECT_EQ(os.Type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(os.Number, 1012u);

    // The distributor and the install directory go to the host's "Installer#0" section, not to the
    // registry. The directory's Kind is compared, as stored, with 2.
    const CStoredValue* distributor = Stored(f.Host, L"Installer#0", L"Distributor ID");
    ASSERT_TRUE(distributor);
    EXPECT_EQ(distributor->Text, L"ACME");
    const CStoredValue* directory = Stored(f.Host, L"Installer#0", L"Install Directory");
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->Text, Str(f.Destination));
    EXPECT_EQ(directory->Kind, 2);
}

// A portable install writes no installations record but still the install
// directory; no distributor value without a distributor.
TEST(ProductRecords, PortableWritesOnlyTheInstallDirectory)
{
    CEngineFixture f;
    FillProduct(f, L"Auralis 22 Portable");
    f.Context.Portable = true;
    VLString record = VLString(kInstallationsKey) + L"\\Auralis 22 Portable";
    DeleteKey(record);
    CProductRecords(f.Context).WriteInstallationsRecord();
    // In a portable install the record key is not created at all.
    EXPECT_FALSE(KeyExists(record));
    EXPECT_TRUE(Stored(f.Host, L"Installer#0", L"Install Directory"));
    EXPECT_FALSE(Stored(f.Host, L"Installer#0", L"Distributor ID"));

    // A missing main program leaves the version empty.
    CEngineFixture g(L"_normal");
    FillProduct(g, L"Auralis 22 Portable");
    CProductRecords(g.Context).WriteInstallationsRecord();
    CRegValue version = ReadValue(record, L"Version");
    EXPECT_TRUE(version.Exists);
    EXPECT_EQ(version.Text, L"");
}

// Each case writes with the flag returned by IsUpdating. An existing, non-portable install writes
// First Install 0 and sets file associations, without a date or a run total. A fresh install or an
// existing portable one writes First Install 1, the date and a run total of 0. The expected date
// is fixed text, not the clock.
TEST(ProductRecords, InstallCounters)
{
    struct Case {
        bool existing, portable;
        int firstInstall;
        bool hasDate, hasFileAssociations;
    } cases[] = {
        {false, false, 1, true, false},
        {true, false, 0, false, true},
        {true, true, 1, true, false},  // a portable install is always a first install
    };
    for (const Case& c : cases) {
        CEngineFixture f(c.existing ? (c.portable ? L"_p" : L"_u") : L"_f");
        f.Context.ExistingInstall = c.existing;
        f.Context.Portable = c.portable;
        CProductRecords(f.Context).WriteInstallCounters(CProductRecords::IsUpdating(f.Context));
        const CStoredValue* first = Stored(f.Host, L"Properties#0", L"Install - First Install");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Int, c.firstInstall);
        const CStoredValue* date = Stored(f.Host, L"Properties#0", L"Install - First Install Date");
        EXPECT_EQ(date != nullptr, c.hasDate);
        if (date) {
            EXPECT_EQ(date->Text, L"2026-12-11 12:00");
        }
        const CStoredValue* runs = Stored(f.Host, L"Properties#0", L"Install - Number Runs Total");
        EXPECT_EQ(runs != nullptr, c.hasDate);
        if (runs) {
            EXPECT_EQ(runs->Int, 0);
        }
        const CStoredValue* set = Stored(f.Host, L"Properties#0", L"File Associations - Set");
        EXPECT_EQ(set != nullptr, c.hasFileAssociations);
        if (set) {
            EXPECT_EQ(set->Int, 1);
        }
    }
    // No section: nothing written, nothing breaks.
    CEngineFixture f(L"_missing");
    // Marking "Properties#0" as missing keeps that section from opening. The map staying empty
    // shows that no other section was created in its place.
    f.Host.Missing.push_back(L"Properties#0");
    CProductRecords(f.Context).WriteInstallCounters(false);
    EXPECT_TRUE(f.Host.Sections.empty());
}

TEST(ProductRecords, InstallCountGrowsAndReleaseChannelResetsUnlessUpgrade)
{
    CEngineFixture f;
    // installer refers to the host's "Installer#0" map, so seedChannel writes straight into the
    // store that the records code reads.
    auto& installer = f.Host.Sections[L"Installer#0"];
    auto seedChannel = [&] {
        installer[L"Release Channel - Pending Install"].Text = L"22.1";
        installer[L"Release Channel - Pending Install Version"].Text = L"22.1.0";
        installer[L"Release Channel - Pending Install Run Count"].Int = 3;
        installer[L"Release Channel - Pending Install Run Count"].IsInt = true;
        installer[L"Release Channel - Pending Install Install Count"].Int = 1;
        installer[L"Release Channel - Pending Install Install Count"].IsInt = true;
    };
    seedChannel();
    f.Host.Sections[L"Properties#0"][L"Install - Number Runs After Last Install"] = CStoredValue{L"", 7, true, 0};

    CProductRecords records(f.Context);
    // Passing true raises the count in "Installer#1" from none to 1 and resets the runs after the
    // last install from 7 to 0. The release channel values are left as they were.
    records.WriteInstallCount(true);  // upgrade: count only
    EXPECT_EQ(Stored(f.Host, L"Installer#1", L"Install - Install Count")->Int, 1);
    EXPECT_EQ(Stored(f.Host, L"Properties#0", L"Install - Number Runs After Last Install")->Int, 0);
    EXPECT_EQ(Stored(f.Host, L"Installer#0", L"Release Channel - Pending Install")->Text, L"22.1");
    EXPECT_TRUE(Stored(f.Host, L"Installer#0", L"Release Channel - Pending Install Run Count"));

    // Passing false raises the count to 2, empties the two channel texts and removes the two
    // channel counters entirely.
    records.WriteInstallCount(false);
    EXPECT_EQ(Stored(f.Host, L"Installer#1", L"Install - Install Count")->Int, 2);
    EXPECT_EQ(Stored(f.Host, L"Installer#0", L"Release Channel - Pending Install")->Text, L"");
    EXPECT_EQ(Stored(f.Host, L"Installer#0", L"Release Channel - Pending Install Version")->Text, L"");
    EXPECT_FALSE(Stored(f.Host, L"Installer#0", L"Release Channel - Pending Install Run Count"));
    EXPECT_FALSE(Stored(f.Host, L"Installer#0", L"Release Channel - Pending Install Install Count"));
    // The count lives in the machine scope, never in the user's section.
    EXPECT_FALSE(Stored(f.Host, L"Installer#0", L"Install - Install Count"));
}
