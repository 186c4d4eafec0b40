// The plug-ins step of the real Setup.exe: on the sample package the packages
// of "Support\" are installed (the one whose archive is cut short is kept for
// the completion program and handed to it by Finish), the shell extensions
// are registered and the WDM driver installed once through the package
// installer; the media server variant registers its service and nothing else.
#include "EndToEndSupport.h"
#include "StandinJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace e2e;
using namespace vltest;

namespace {

const std::wstring kRoot = L"C:\\VLPluginsEndToEnd\\";
const std::wstring kPackage = kRoot + L"Package\\";
const std::wstring kJournal = kRoot + L"journal.txt";
const wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kRunOnceValue[] = L"Install Wizard Completion";
const wchar_t kDriverValue[] = L"WDM Driver Installed Version";

// The media server variant of the sample package and where it installs.
const std::wstring kServerDestination = L"C:\\Program Files\\Velmora Group\\Hovan Server 22\\";
const wchar_t kServerSettingsKey[] = L"Software\\Velmora Labs\\Hovan Server";

// The journal lines of one program: its arguments and its own notes.
std::vector<std::wstring> LinesOf(const wchar_t* program)
{
    std::vector<std::wstring> lines;
    for (const StandinJournalEntry& e : StandinJournalRead(kJournal))
        if (_wcsicmp(e.Program.c_str(), program) == 0)
            lines.push_back(e.Arguments);
    return lines;
}

bool Has(const std::vector<std::wstring>& lines, const std::wstring& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void ForgetMediaServer()
{
    DeleteTree(kServerDestination);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(kUninstallRoot) + L"\\Hovan Server 22").c_str());
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(kInstallationsKey) + L"\\Hovan Server 22").c_str());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kServerSettingsKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kServerSettingsKey);
}

class PluginsEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DeleteTree(kRoot);
        ::CreateDirectoryW(kRoot.c_str(), nullptr);
        ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", kJournal.c_str());
    }
    static void TearDownTestSuite()
    {
        // A completion run left scheduled would start with the prefix's next session.
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnceKey, kRunOnceValue);
        ForgetMediaServer();
        DeleteTree(kRoot);
    }
    void SetUp() override { ::DeleteFileW(kJournal.c_str()); }
};

}  // namespace

TEST_F(PluginsEndToEndTest, SilentInstallRunsThePackagesShellExtensionsAndDriverOnce)
{
    ForgetInstallation();
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnceKey, kRunOnceValue);
    ASSERT_TRUE(CopySamplePackage(kPackage)) << "sample package missing";

    // The sample's own Install.xml: the driver offered (191) and the shell
    // integration on by the distributor's default.
    SetupRun run = RunSetup(kPackage, L"/Silent");
    EXPECT_EQ(run.exitCode, 0u) << "a kept package needs no restart";
    EXPECT_TRUE(run.boxes.empty());

    // Every package that loaded is recorded, the failed one too, and the
    // working ones placed their files.
    const std::wstring plugins = std::wstring(kSampleSettingsKey) + L"\\Plugins\\System";
    for (const wchar_t* name : {L"Echo Input", L"Tempo DSP", L"Midnight", L"Welcome Media", L"Prism Vis"})
        EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, plugins, name), L"installed") << Narrow(name);
    for (const wchar_t* file : {L"Plugins\\in_echo.dll", L"Help\\Echo Input.txt", L"Plugins\\dsp_tempo.dll",
                                L"Plugins\\Tempo DSP\\Presets\\Slow.tps", L"Skins\\Standard View\\Midnight\\main.xml",
                                L"Media\\Samples\\Welcome.mp3"})
        EXPECT_TRUE(Exists(kDestination + file)) << Narrow(file);

    // "Prism Vis" waits in the staging folder with the folder it came from;
    // Finish handed it to the completion program, which the next logon runs.
    const std::wstring finalize = std::wstring(kSampleSettingsKey) + L"\\Installer\\Finalize";
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, finalize, L"Install File (0)"),
              L"|" + kDestination + L"Setup\\Prism Vis.qbp");
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, finalize, L"Install File (1)"), L"<missing>");
    EXPECT_EQ(SizeOf(kDestination + L"Setup\\Prism Vis.qbp"), SizeOf(kPackage + L"Support\\Prism Vis.qbp"));
    EXPECT_EQ(SizeOf(kDestination + L"Setup\\PrismVis.zip"), SizeOf(kPackage + L"Support\\PrismVis.zip"));
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunOnceKey, kRunOnceValue),
              L"\"" + kDestination + L"PackageInstaller.exe\" \"/FinishInstall\"");

    // The package installer registered the shell extensions and installed
    // the driver from the installed .inf; nothing was removed.
    const std::wstring inf = kDestination + L"Drivers\\VelmoraWDMDriver.inf";
    std::vector<std::wstring> installer = LinesOf(L"PackageInstaller.exe");
    EXPECT_TRUE(Has(installer, L"/RegDLL Shell Extensions"));
    EXPECT_TRUE(Has(installer, L"RegDLL: registered 'Shell Extensions'"));
    EXPECT_TRUE(Has(installer, L"/InstallWDMDriver " + inf));
    EXPECT_TRUE(Has(installer, L"InstallWDMDriver: installed from '" + inf + L"'"));
    EXPECT_FALSE(Has(installer, L"/RemoveWDMDriver"));
    EXPECT_EQ(RegDwordOr(HKEY_CURRENT_USER, std::wstring(kSampleSettingsKey) + L"\\Properties", kDriverValue, 0), 1u);
    EXPECT_TRUE(LinesOf(L"HovanControl.exe").empty());

    // Installed again: the driver is not installed a second time.
    ::DeleteFileW(kJournal.c_str());
    run = RunSetup(kPackage, L"/Silent");
    EXPECT_EQ(run.exitCode, 0u);
    installer = LinesOf(L"PackageInstaller.exe");
    EXPECT_TRUE(Has(installer, L"/RegDLL Shell Extensions"));
    EXPECT_FALSE(Has(installer, L"/InstallWDMDriver " + inf));
    EXPECT_FALSE(Has(installer, L"/RemoveWDMDriver"));
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnceKey, kRunOnceValue);
}

TEST_F(PluginsEndToEndTest, MediaServerVariantOnlyRegistersItsService)
{
    const std::wstring source = BuildPath(L"test-package-hovan\\");
    ASSERT_TRUE(Exists(source + L"Setup.exe")) << "media server package missing: " << Narrow(source);
    const std::wstring package = kRoot + L"Hovan Server\\";
    DeleteTree(package);
    ASSERT_TRUE(CopyTree(source, package));
    ForgetMediaServer();
    // A driver recorded earlier stays recorded: the media server leaves it alone.
    const std::wstring properties = std::wstring(kServerSettingsKey) + L"\\Properties";
    DWORD one = 1;
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, properties.c_str(), kDriverValue, REG_DWORD, &one, sizeof one),
              ERROR_SUCCESS);

    SetupRun run = RunSetup(package, L"/Silent");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(Exists(kServerDestination + L"HovanServer.exe"));

    // Its service control ran once; no package, no shell extensions, no driver.
    EXPECT_EQ(LinesOf(L"HovanControl.exe"), std::vector<std::wstring>{L"/Install"});
    for (const std::wstring& line : LinesOf(L"PackageInstaller.exe")) {
        for (const wchar_t* step : {L"/RegDLL", L"/InstallWDMDriver", L"/RemoveWDMDriver"})
            EXPECT_NE(line.rfind(step, 0), 0u) << Narrow(line);
    }
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::wstring(kServerSettingsKey) + L"\\Plugins\\System"));
    EXPECT_FALSE(Exists(kServerDestination + L"Plugins\\in_echo.dll"));
    EXPECT_FALSE(Exists(kServerDestination + L"Setup\\Prism Vis.qbp"));
    EXPECT_EQ(RegDwordOr(HKEY_CURRENT_USER, properties, kDriverValue, 0), 1u);
    ForgetMediaServer();
}
