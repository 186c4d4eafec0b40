// The real Setup.exe on a copy of the sample package whose DirectX setup
// lies only on the local web server (product-information text 15): a silent
// install downloads it into the first support folder and runs it; an
// interactive one whose download is slow is cancelled with the wizard's
// Cancel button while the file arrives. The prefix's own "d3dx9_43.dll" is
// set aside, so the setup is needed, and put back after the suite.
#include "EndToEndSupport.h"
#include "StandinJournal.h"
#include "WizardDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vltest;

namespace {

using namespace e2e;
const std::wstring kRoot = L"C:\\VLDependenciesEndToEnd\\";
const std::wstring kPackage = kRoot + L"Package\\";
const std::wstring kJournal = kRoot + L"journal.txt";
const std::wstring kSavedDll = kRoot + L"Saved\\d3dx9_43.dll";
const std::wstring kDownloaded = kPackage + L"Support\\d3dx943.exe";

std::wstring SystemDll()
{
    wchar_t buffer[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
    return std::wstring(buffer, length) + L"\\d3dx9_43.dll";
}

std::wstring Served(const wchar_t* name)
{
    return BuildPath((std::wstring(L"nginx\\www\\files\\") + name).c_str());
}

std::wstring Address(const wchar_t* location, const wchar_t* name)
{
    std::string port;
    ReadBytes(BuildPath(L"nginx\\port"), port);
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r'))
        port.pop_back();
    return L"http://127.0.0.1:" + std::wstring(port.begin(), port.end()) + L"/" + location + L"/" + name;
}

std::vector<std::wstring> JournalOf(const wchar_t* program)
{
    std::vector<std::wstring> lines;
    for (const StandinJournalEntry& e : StandinJournalRead(kJournal))
        if (_wcsicmp(e.Program.c_str(), program) == 0)
            lines.push_back(e.Arguments);
    return lines;
}

class DependenciesEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DeleteTree(kRoot);
        MakeFolders(kSavedDll);
        ASSERT_TRUE(CopySamplePackage(kPackage)) << "sample package missing";
        // The sample carries no DirectX setup in "Support\": it is the server's.
        ASSERT_FALSE(Exists(kDownloaded));
        const std::wstring setup = BuildPath(L"standins\\d3dx943.exe");
        ASSERT_TRUE(::CopyFileW(setup.c_str(), Served(L"e2e-d3dx943.exe").c_str(), FALSE));
        // Too big to arrive from the slow location before the Cancel.
        std::string big;
        ASSERT_TRUE(ReadBytes(setup, big));
        big.resize(8 << 20, '\0');
        ASSERT_TRUE(WriteBytes(Served(L"e2e-big.exe"), big));
        if (Exists(SystemDll())) {
            ASSERT_TRUE(::MoveFileExW(SystemDll().c_str(), kSavedDll.c_str(), MOVEFILE_REPLACE_EXISTING));
        }
        ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", kJournal.c_str());
    }
    static void TearDownTestSuite()
    {
        if (Exists(kSavedDll))
            ::MoveFileExW(kSavedDll.c_str(), SystemDll().c_str(), MOVEFILE_REPLACE_EXISTING);
        ::DeleteFileW(Served(L"e2e-d3dx943.exe").c_str());
        ::DeleteFileW(Served(L"e2e-big.exe").c_str());
        ForgetInstallation();
        DeleteTree(kRoot);
    }
    void SetUp() override
    {
        ForgetInstallation();
        ::DeleteFileW(kJournal.c_str());
        ::DeleteFileW(kDownloaded.c_str());
        ::DeleteFileW(SystemDll().c_str());
    }

    // The sample's configuration with DirectX offered (feature 182), its
    // media, a short promotion, and text 15 naming the setup's address.
    static void Configure(const std::wstring& address)
    {
        ASSERT_TRUE(WriteText(kPackage + L"Install.xml",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VLIC version=\"1.0\">\n"
                              "  <Settings><BundledMedia>Media</BundledMedia></Settings>\n"
                              "  <Installer><PromoCount>2</PromoCount>"
                              "<PromoMinimumMilliseconds>1000</PromoMinimumMilliseconds></Installer>\n"
                              "  <Product><Features>18;22;24;84;104;173;176;182</Features></Product>\n"
                              "</VLIC>\n"));
        std::string document;
        ASSERT_TRUE(ReadBytes(kPackage + L"Quenbox\\Product.ini", document));
        size_t at = document.find("Text15=");
        ASSERT_NE(at, std::string::npos) << "the sample names no download address";
        size_t end = document.find_first_of("\r\n", at);
        document.replace(at, end == std::string::npos ? std::string::npos : end - at, "Text15=" + Narrow(address));
        ASSERT_TRUE(WriteText(kPackage + L"Quenbox\\Product.ini", document));
    }
};

}  // namespace

TEST_F(DependenciesEndToEndTest, SilentInstallDownloadsTheSetupFromTheServerAndRunsIt)
{
    Configure(Address(L"files", L"e2e-d3dx943.exe"));
    SetupRun run = RunSetup(kPackage, L"/Silent");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());

    // Downloaded whole into the first support folder, then run once without
    // arguments; the setup put its library into the system folder.
    EXPECT_EQ(ReadBytes(kDownloaded), ReadBytes(BuildPath(L"standins\\d3dx943.exe")));
    const std::vector<std::wstring> want = {L"", L"placed " + SystemDll()};
    EXPECT_EQ(JournalOf(L"d3dx943.exe"), want);
    EXPECT_TRUE(Exists(SystemDll()));
    // The media went in after it, and the product.
    EXPECT_TRUE(Exists(kDestination + L"Media\\Playlist.mpl"));
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, std::wstring(kSampleSettingsKey) + L"\\Properties", L"Install - Startup Media"),
              kDestination + L"Media\\Playlist.mpl");
    EXPECT_TRUE(Exists(kDestination + L"Auralis.exe"));

    // A second install finds the library and runs nothing.
    ::DeleteFileW(kJournal.c_str());
    EXPECT_EQ(RunSetup(kPackage, L"/Silent").exitCode, 0u);
    EXPECT_TRUE(JournalOf(L"d3dx943.exe").empty());
}

TEST_F(DependenciesEndToEndTest, CancelDuringASlowDownloadEndsWith1602AndInstallsNothing)
{
    Configure(Address(L"slow", L"e2e-big.exe"));
    bool pressed = false;
    SetupRun run = RunSetup(kPackage, L"", [&](TestProcess& setup) {
        HWND w = WaitForWizard(setup.Id(), kWait);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(WaitForPage(w, L"Welcome", 30000));
        ASSERT_TRUE(Click(w, L"Accept"));
        ASSERT_TRUE(WaitForPage(w, L"Setup Type"));
        ASSERT_TRUE(Click(w, L"Next >"));  // Express: the copy step follows
        // Cancel is usable only while the file arrives.
        ASSERT_TRUE(WaitForPage(w, L"Installing Dependencies", 30000));
        for (int i = 0; i < 1500 && setup.IsRunning() && SizeOf(kDownloaded) <= 0; ++i)
            ::Sleep(20);
        ASSERT_GT(SizeOf(kDownloaded), 0) << "no download began";
        ASSERT_TRUE(IsEnabled(FindButton(w, L"Cancel")));
        pressed = Click(w, L"Cancel");
    });
    EXPECT_TRUE(pressed);
    EXPECT_EQ(run.exitCode, 1602u);
    EXPECT_TRUE(run.boxes.empty());

    // The partial file is gone and the setup never ran.
    EXPECT_FALSE(Exists(kDownloaded));
    EXPECT_TRUE(JournalOf(L"d3dx943.exe").empty());
    EXPECT_FALSE(Exists(SystemDll()));
    // The copy step never started: no program file, no media, no records.
    std::vector<std::wstring> files;
    ListFiles(kDestination, L"", files);  // the destination page may have made the folder
    EXPECT_TRUE(files.empty()) << Narrow(files.empty() ? L"" : files[0]);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::wstring(kInstallationsKey) + L"\\Auralis 22"));
    const std::wstring log = NewestLog();
    EXPECT_NE(log.find(L"Downloading of setup file was canceled."), std::wstring::npos);
    EXPECT_EQ(LastLine(log).substr(13), L"[Setup] Setup finished: cancelled by the user (exit code 1602)");
}
