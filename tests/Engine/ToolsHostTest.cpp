// The engine's host over the real product tools module: product information,
// and the records written through its settings store and registry keys.
#include "EngineTestSupport.h"
#include "ProductRecords.h"
#include "ToolsEngineHost.h"
#include "VLFileSystem.h"
#include "VLHandle.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"

#include <windows.h>

namespace {

// The settings key the product document below names; the test clears it under both hives first, so
// the counters read back start from nothing.
const wchar_t kSettingsKey[] = L"Software\\Velmora Labs\\VLEngineTest";
// Written as Product.ini beside the copied tools module; the names, version, web address and
// program names checked after VLFillProductInfo are the entries of this text.
const char kProductDocument[] =
    "Name0=Auralis\r\nName1=Auralis 22\r\nName2=Auralis\r\nName3=Auralis 22 Engine Test\r\nName5=Velmora Auralis 22\r\n"
    "Version=22.0.1.1805\r\nWebAddress=https://www.velmora.example/\r\nMainProgram=Nuvicore.exe\r\n"
    "LauncherName=Nuvicore Launcher.exe\r\nLauncherPath=Nuvicore Launcher.exe\r\n"
    "SettingsKey=Software\\Velmora Labs\\VLEngineTest\r\n";

VLString ToolsModulePath()
{
    // BuildPath returns a std::wstring, and its buffer is turned into a VLString here.
    return vltest::BuildPath(L"ProductModules\\NuvicoreTools.dll").c_str();
}

DWORD ReadDword(HKEY root, const std::wstring& key, const wchar_t* name)
{
    // 0xFFFFFFFF stands for a missing value, so an absent value cannot pass any of the checks,
    // which expect 0, 1, 2 or 1012.
    return vltest::RegDwordOr(root, key, name, 0xFFFFFFFF);
}

std::wstring ReadText(HKEY root, const std::wstring& key, const wchar_t* name, DWORD* type = nullptr)
{
    // The buffer is zeroed, so a failed read returns an empty string rather than stale text.
    wchar_t buffer[512] = {};
    // One wchar_t is kept back from the size so the text always ends in a zero: 512 wchar_t are
    // 1024 bytes, the call may fill 1022 of them and the last element stays null. RRF_NOEXPAND
    // keeps a REG_EXPAND_SZ value's text as stored, so Path compares unexpanded.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    ::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, type, buffer, &size);
    return buffer;
}

}  // namespace

TEST(ToolsHost, RecordsThroughTheToolsModule)
{
    CEngineFixture f;
    VLString quenbox = f.Installer + L"Quenbox\\";
    VLFileSystem::EnsureDirectory(quenbox);
    // The module is loaded from the Quenbox copy, next to Product.ini and the main program it
    // describes.
    ASSERT_TRUE(::CopyFileW(ToolsModulePath(), quenbox + L"NuvicoreTools.dll", FALSE));
    WriteTextFile(quenbox + L"Product.ini", kProductDocument);
    // A versioned module is the main program here; the installations record's Version is then
    // expected as 2.0.0 rather than the document's version text.
    ASSERT_TRUE(CopyModule(L"EngineVersion2.dll", quenbox + L"Nuvicore.exe"));
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);

    // VLUniqueModule owns the loaded library; tools->Detach at the end runs while it is still
    // loaded.
    VLUniqueModule module(::LoadLibraryW(quenbox + L"NuvicoreTools.dll"));
    ASSERT_TRUE(module.IsValid());
    // The cast goes through void* to turn the FARPROC from GetProcAddress into the entry's
    // function pointer type.
    auto entry =
        reinterpret_cast<VLGetToolsFn>(reinterpret_cast<void*>(::GetProcAddress(module.Get(), kVLToolsEntryName)));
    ASSERT_NE(entry, nullptr);
    // The entry is asked for one interface version; a null result fails the test here.
    IVLTools* tools = entry(kVLToolsInterfaceVersion);
    ASSERT_NE(tools, nullptr);
    // An error sink that drops its text; only LoadProduct's boolean result is checked.
    struct : IVLTextSink {
        void Set(const wchar_t*, int) override {}
    } error;
    ASSERT_TRUE(tools->LoadProduct(L"", error));

    VLToolsHost toolsHost(tools);
    // f.Context.Product is filled from the tools host; later checks and CProductRecords read it
    // there.
    VLFillProductInfo(toolsHost, f.Context.Product);
    const CProductInfo& p = f.Context.Product;
    EXPECT_EQ(Str(p.NameForm1), L"Auralis 22");
    EXPECT_EQ(Str(p.NameForm3), L"Auralis 22 Engine Test");
    EXPECT_EQ(Str(p.VersionDesignation), L"22.0.1.1805");
    EXPECT_EQ(Str(p.WebAddress), L"https://www.velmora.example/");
    EXPECT_EQ(Str(p.MainProgramFile), L"Nuvicore.exe");
    EXPECT_EQ(Str(p.LauncherName), L"Nuvicore Launcher.exe");

    CToolsEngineHost host(toolsHost);
    // A text the product does not translate is expected back unchanged.
    EXPECT_EQ(Str(host.Translate(L"Retry")), L"Retry");
    f.Context.Host = &host;
    // The uninstall key name becomes the subkey of the installations record read back at the
    // record path below.
    f.Context.ExistingUninstallKey = L"Auralis 22 Engine Test";
    f.Context.OsVersionCode = 1012;
    f.Context.DistributorID = L"ACME";
    CProductRecords records(f.Context);
    records.WriteInstallationsRecord();
    // Starting from the cleared keys, these calls leave the machine's Install Count at 2 and the
    // user's First Install at 1.
    records.WriteInstallCounters(false);
    records.WriteInstallCount(false);
    records.WriteInstallCount(true);

    std::wstring record = std::wstring(kInstallationsKey) + L"\\Auralis 22 Engine Test";
    DWORD type = 0;
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, record, L"Path", &type), Str(f.Destination));
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, record, L"Version"), L"2.0.0");
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, record, L"OS Version"), 1012u);

    std::wstring installer = std::wstring(kSettingsKey) + L"\\Installer";
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, installer, L"Distributor ID"), L"ACME");
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, installer, L"Install Directory"), Str(f.Destination));
    // The pending release channel is written as an empty REG_SZ, so both the text and its type are
    // checked.
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, installer, L"Release Channel - Pending Install", &type), L"");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, installer, L"Install - Install Count"), 2u);
    std::wstring properties = std::wstring(kSettingsKey) + L"\\Properties";
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, properties, L"Install - First Install"), 1u);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, properties, L"Install - Number Runs After Last Install"), 0u);
    // Only the length of the first-install date is checked, since its value depends on when the
    // test runs.
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, properties, L"Install - First Install Date").size(), 19u);

    // The tools are detached with this test program's module handle before VLUniqueModule frees
    // the library.
    tools->Detach(::GetModuleHandleW(nullptr));
}
