// Setup.exe started for real on a copy of the sample package, through its
// environment checks: a running copy of the product answered No, Yes and
// silently, the Hovan edition that will not close, the administrator probe
// (a leftover key; a user without rights through the test seam), the
// processor and Windows version through their seams, the installed
// product's service told to stop, and the browser gate's dialog. Each way
// out is checked by its exit code and the log's last line.
#include "EndToEndSupport.h"
#include "InstallExitCodes.h"
#include "StandinJournal.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vltest;

namespace {

constexpr DWORD kWait = 60000;
const std::wstring kPackage = L"C:\\vl-checks-test\\";
const std::wstring kInstalled = L"C:\\vl-checks-installed\\";
const std::wstring kJournal = L"C:\\vl-checks-journal.txt";
const wchar_t kRightsCheck[] = L"Software\\Velmora Labs\\Rights Check";
const wchar_t* const kSeams[] = {L"VL_TEST_WINDOWS_VERSION_CODE", L"VL_TEST_PROCESSOR_FEATURES",
                                 L"VL_TEST_NO_MACHINE_RIGHTS"};


class EnvironmentChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CopySamplePackage(kPackage));
        DeleteFileW(kJournal.c_str());
        SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", kJournal.c_str());
        for (const wchar_t* seam : kSeams)
            SetEnvironmentVariableW(seam, nullptr);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstallationsKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRightsCheck);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Quenbox\\Properties", L"Language");
    }
    void TearDown() override
    {
        if (m_product.IsRunning())
            m_product.Kill();
        for (const wchar_t* seam : kSeams)
            SetEnvironmentVariableW(seam, nullptr);
        SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", nullptr);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstallationsKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRightsCheck);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Quenbox\\Properties", L"Language");
        DeleteTree(kPackage);
        DeleteTree(kInstalled);
        DeleteFileW(kJournal.c_str());
    }

    std::wstring Setup() const { return kPackage + L"Setup.exe"; }

    // Starts a product program and waits for its "QBFrame" window.
    void StartProduct(TestProcess& process, const std::wstring& program)
    {
        ASSERT_TRUE(process.Start(program, L""));
        ASSERT_NE(WaitForWindow(process, L"QBFrame", kWait), nullptr) << Narrow(program);
    }

    // What the stand-ins recorded: "<program> <arguments>" per line.
    static std::vector<std::wstring> Journal()
    {
        std::vector<std::wstring> lines;
        for (const StandinJournalEntry& e : StandinJournalRead(kJournal))
            lines.push_back(e.Program + L" " + e.Arguments);
        return lines;
    }

    // An installation of the product in kInstalled with its service program.
    void InstallProductRecord()
    {
        MakeFolders(kInstalled);
        ASSERT_TRUE(CopyFileW((kPackage + L"Quenbox\\VLService.exe").c_str(), (kInstalled + L"VLService.exe").c_str(),
                              FALSE));
        HKEY key = nullptr;
        const std::wstring name = std::wstring(kInstallationsKey) + L"\\Auralis 22";
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(kInstalled.c_str()),
                       static_cast<DWORD>((kInstalled.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    // Waits for the end; its exit code and the log's last line.
    static void ExpectEnd(TestProcess& setup, DWORD expected)
    {
        DWORD exitCode = 0;
        ASSERT_TRUE(setup.Wait(kWait, exitCode));
        EXPECT_EQ(exitCode, expected);
        const std::wstring last = e2e::LastLine(e2e::NewestLog());
        EXPECT_NE(last.find(L"[Setup] Setup finished: "), std::wstring::npos) << Narrow(last);
        EXPECT_NE(last.find(L"(exit code " + std::to_wstring(expected) + L")"), std::wstring::npos) << Narrow(last);
    }

    // The wizard appeared: the checks passed. Closing it ends the run.
    static void ExpectWizardAndClose(TestProcess& setup)
    {
        HWND wizard = WaitForWindow(setup, L"VLWizardPopupWnd", kWait);
        ASSERT_NE(wizard, nullptr) << "no wizard; last log line: " << Narrow(e2e::LastLine(e2e::NewestLog()));
        PostMessageW(wizard, WM_CLOSE, 0, 0);
        HWND box = WaitForWindow(setup, L"#32770", kWait);
        ASSERT_NE(box, nullptr);
        DialogContent confirm = ReadDialog(box);
        ASSERT_FALSE(confirm.buttons.empty());
        PressButton(confirm, confirm.buttons[0].caption);
        ExpectEnd(setup, kExitUserCancelled);
    }

    TestProcess m_product;
};

const wchar_t kQuestion[] = L"Install Wizard has detected a running copy of Auralis 22.\r\n\r\n"
                            L"Do you want Install Wizard to close Auralis 22 and continue setup?";

}  // namespace

TEST_F(EnvironmentChecksTest, RunningProductAnsweredNoEndsTheInstallerWithNothingDone)
{
    InstallProductRecord();
    StartProduct(m_product, kPackage + L"Quenbox\\Auralis.exe");
    TestProcess setup;
    ASSERT_TRUE(setup.Start(Setup(), L""));
    EXPECT_EQ(e2e::Answer(setup, L"Auralis 22 Open", L"No"), kQuestion);
    ExpectEnd(setup, kExitUserCancelled);

    // The product runs on untouched; the service was not asked to stop;
    // the start-up stopped before the launcher rename, and no record exists.
    EXPECT_TRUE(m_product.IsRunning());
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(Exists(kPackage + L"System\\Always Overwrite\\Nuvicore Launcher.exe"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kRightsCheck));
    EXPECT_NE(e2e::NewestLog().find(L"[CInstallApp] Start-up ended at step 13"), std::wstring::npos);
}

TEST_F(EnvironmentChecksTest, RunningProductAnsweredYesIsClosedAndTheServiceToldToStop)
{
    InstallProductRecord();
    StartProduct(m_product, kPackage + L"Quenbox\\Auralis.exe");
    TestProcess setup;
    ASSERT_TRUE(setup.Start(Setup(), L""));
    EXPECT_EQ(e2e::Answer(setup, L"Auralis 22 Open", L"Yes"), kQuestion);
    // Closed by the tools module with a plain WM_CLOSE: the process is gone.
    DWORD productExit = 0;
    EXPECT_TRUE(m_product.Wait(kWait, productExit));
    ExpectWizardAndClose(setup);
    // The installed product's service was started hidden with "/Stop".
    for (int i = 0; i < 100 && Journal().size() < 2; ++i)
        Sleep(50);
    EXPECT_EQ(Journal(), (std::vector<std::wstring>{L"Auralis.exe WM_CLOSE 0", L"VLService.exe /Stop"}));
}

TEST_F(EnvironmentChecksTest, SilentRunClosesTheRunningProductWithoutAQuestion)
{
    StartProduct(m_product, kPackage + L"Quenbox\\Auralis.exe");
    // A Windows version the checks refuse stops the run after the close,
    // before it would install anything.
    SetEnvironmentVariableW(L"VL_TEST_WINDOWS_VERSION_CODE", L"0");
    e2e::SetupRun run = e2e::RunSetup(kPackage, L"/Silent");
    EXPECT_TRUE(run.boxes.empty()) << Narrow(run.boxes.empty() ? L"" : run.boxes[0]);
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(kExitFatalError));
    DWORD productExit = 0;
    EXPECT_TRUE(m_product.Wait(kWait, productExit));
    EXPECT_EQ(Journal(), std::vector<std::wstring>{L"Auralis.exe WM_CLOSE 0"});
    const std::wstring log = e2e::NewestLog();
    EXPECT_NE(log.find(L"Silent: the running copy is closed without a question"), std::wstring::npos);
    EXPECT_NE(log.find(L"Box not shown (unattended): [Operating System Not Supported]"), std::wstring::npos);
    EXPECT_NE(e2e::LastLine(log).find(L"(exit code 1603)"), std::wstring::npos);
}

TEST_F(EnvironmentChecksTest, HovanEditionThatIgnoresCloseIsLeftToTheUser)
{
    // The Hovan edition: name form 0 holds "Hovan"; its program stays open on WM_CLOSE.
    std::string document;
    ASSERT_TRUE(ReadBytes(kPackage + L"Quenbox\\Product.ini", document));
    const size_t at = document.find("Name0=Auralis");
    ASSERT_NE(at, std::string::npos);
    document.replace(at, 13, "Name0=Hovan Auralis");
    ASSERT_TRUE(WriteBytes(kPackage + L"Quenbox\\Product.ini", document));
    ASSERT_TRUE(CopyFileW(BuildPath(L"standins\\StandinStubbornMainProgram.exe").c_str(),
                          (kPackage + L"Quenbox\\HovanServer.exe").c_str(), FALSE));
    const std::wstring pleaseClose =
        L"Install Wizard could not close the running copy of Hovan Auralis.\r\n"
        L"Please manually close Hovan Auralis and then press 'OK'.\r\n\r\n"
        L"If you can not close Hovan Auralis restart your computer and run Install Wizard again.";

    // Still running after OK: the installer gives up.
    StartProduct(m_product, kPackage + L"Quenbox\\HovanServer.exe");
    TestProcess setup;
    ASSERT_TRUE(setup.Start(Setup(), L""));
    ULONGLONG answered = 0;
    e2e::Answer(setup, L"Auralis 22 Open", L"Yes", [&] { answered = GetTickCount64(); });
    EXPECT_EQ(e2e::Answer(setup, L"Please Close Hovan Auralis", L"OK"), pleaseClose);
    // The box waited for the five seconds the edition is given.
    EXPECT_GE(GetTickCount64() - answered, 4500u);
    EXPECT_EQ(e2e::Answer(setup, L"Install Wizard Error", L"OK"),
              L"Hovan Auralis is still running.  Install Wizard can not continue.\r\n\r\n"
              L"Please restart your computer and run Install Wizard again.");
    ExpectEnd(setup, kExitFatalError);
    EXPECT_TRUE(m_product.IsRunning());
    // Asked the Hovan way: WM_CLOSE with wParam 1, once.
    EXPECT_EQ(Journal(), std::vector<std::wstring>{L"HovanServer.exe WM_CLOSE 1"});

    // Closed by the user before OK: the start-up goes on to the wizard.
    TestProcess again;
    ASSERT_TRUE(again.Start(Setup(), L""));
    e2e::Answer(again, L"Auralis 22 Open", L"Yes");
    e2e::Answer(again, L"Please Close Hovan Auralis", L"OK", [&] { m_product.Kill(); });
    ExpectWizardAndClose(again);
}

TEST_F(EnvironmentChecksTest, AdministratorProbeRefusesALeftoverKeyAndAUserWithoutRights)
{
    const std::wstring rightsText = L"Sorry, but you do not have sufficient rights to install the program.\r\n"
                                    L"Please make sure you have administrative rights before you begin the "
                                    L"installation.";
    // A "Rights Check" key left with a sub-key: refused although an administrator.
    HKEY leftover = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kRightsCheck) + L"\\Leftover").c_str(), 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &leftover, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(leftover);
    TestProcess setup;
    ASSERT_TRUE(setup.Start(Setup(), L""));
    EXPECT_EQ(e2e::Answer(setup, L"Information", L"OK"), rightsText);
    ExpectEnd(setup, kExitFatalError);
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, std::wstring(kRightsCheck) + L"\\Leftover"));

    // The same in German, as the user's language gives it.
    HKEY properties = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Quenbox\\Properties", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &properties, nullptr),
              ERROR_SUCCESS);
    const wchar_t german[] = L"Deutsch";
    RegSetValueExW(properties, L"Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(german), sizeof german);
    RegCloseKey(properties);
    TestProcess translated;
    ASSERT_TRUE(translated.Start(Setup(), L""));
    EXPECT_EQ(e2e::Answer(translated, L"Hinweis", L"OK"),
              L"Sie haben leider nicht die nötigen Rechte, um das Programm zu installieren.\r\n"
              L"Bitte stellen Sie sicher, dass Sie Administratorrechte haben, bevor Sie die Installation beginnen.");
    ExpectEnd(translated, kExitFatalError);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Quenbox\\Properties", L"Language");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRightsCheck);

    // A user without rights to the machine's registry (the seam): the box
    // and nothing else - not even the running product is asked about.
    StartProduct(m_product, kPackage + L"Quenbox\\Auralis.exe");
    SetEnvironmentVariableW(L"VL_TEST_NO_MACHINE_RIGHTS", L"1");
    e2e::SetupRun run = e2e::RunSetup(kPackage, L"");
    EXPECT_EQ(run.boxes, std::vector<std::wstring>{L"Information"});
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(kExitFatalError));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kRightsCheck));
    EXPECT_TRUE(m_product.IsRunning());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(EnvironmentChecksTest, ProcessorAndWindowsVersionThroughTheirSeams)
{
    struct Case {
        const wchar_t* features;  // bit 1 MMX, bit 3 SSE2
        const wchar_t* osCode;
        const wchar_t* caption;  // nullptr: passes to the wizard
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"8", L"1012", L"SSE2 Not Available",
         L"The Auralis 22 Install Wizard failed to detect an SSE2-capable CPU.\r\n\r\n"
         L"Auralis 22 requires SSE2 capabilities to run.  Setup will now abort."},
        {L"2", L"1012", L"SSE2 Not Available", nullptr},
        {L"10", L"0", L"Operating System Not Supported",
         L"The Auralis 22 Install Wizard can not run on this version of Microsoft Windows.\r\n\r\n"
         L"Auralis 22 requires Windows 2000 or later.  Setup will now abort."},
        {L"10", L"1004", L"Operating System Not Supported", nullptr},
        {L"10", L"1005", nullptr, nullptr},
        {L"10", L"1013", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(std::wstring(c.features) + L" / " + c.osCode));
        SetEnvironmentVariableW(L"VL_TEST_PROCESSOR_FEATURES", c.features);
        SetEnvironmentVariableW(L"VL_TEST_WINDOWS_VERSION_CODE", c.osCode);
        TestProcess setup;
        ASSERT_TRUE(setup.Start(Setup(), L""));
        if (c.caption == nullptr) {
            ExpectWizardAndClose(setup);
            continue;
        }
        const std::wstring text = e2e::Answer(setup, c.caption, L"OK");
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        }
        ExpectEnd(setup, kExitFatalError);
    }
    // Without an installed product no service is started.
    EXPECT_TRUE(Journal().empty());
}

TEST_F(EnvironmentChecksTest, BrowserGateEndsTheInstallerAndOnlyDownloadOpensThePage)
{
    // Wine's browser control passes the default minimum; this package asks for more.
    std::string xml;
    ASSERT_TRUE(ReadBytes(kPackage + L"Install.xml", xml));
    const size_t at = xml.find("<MinIEVersion>5.0.0.0</MinIEVersion>");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 36, "<MinIEVersion>99,0,0,0</MinIEVersion>");
    ASSERT_TRUE(WriteBytes(kPackage + L"Install.xml", xml));

    // Web addresses open with a stand-in that records its start.
    const std::wstring browser = kInstalled + L"BrowserStandin.exe";
    MakeFolders(browser);
    ASSERT_TRUE(CopyFileW(BuildPath(L"standins\\StandinProgram.exe").c_str(), browser.c_str(), FALSE));
    const wchar_t handlerKey[] = L"Software\\Classes\\https\\shell\\open\\command";
    HKEY handler = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, handlerKey, 0, KEY_READ | KEY_WRITE, &handler), ERROR_SUCCESS);
    wchar_t saved[1024] = {};
    DWORD savedSize = sizeof saved;
    ASSERT_EQ(RegQueryValueExW(handler, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(saved), &savedSize),
              ERROR_SUCCESS);
    const std::wstring command = L"\"" + browser + L"\" \"%1\"";
    RegSetValueExW(handler, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));

    struct Case {
        const char* answer;  // a button, "close" for the close box, "silent"
        bool opensPage;
    };
    const Case cases[] = {{"Quit Setup", false}, {"close", false}, {"silent", false}, {"Download", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        DeleteFileW(kJournal.c_str());
        const std::string answer = c.answer;
        TestProcess setup;
        ASSERT_TRUE(setup.Start(Setup(), answer == "silent" ? L"/Silent" : L""));
        if (answer != "silent") {
            HWND dialog = WaitForWindow(setup, L"CNeedInternetExplorerDlg", kWait);
            ASSERT_NE(dialog, nullptr);
            DialogContent content = ReadDialog(dialog);
            EXPECT_EQ(content.caption, L"Internet Explorer Warning");
            if (answer == "close")
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            else
                EXPECT_TRUE(PressButton(content, std::wstring(answer.begin(), answer.end())));
        }
        ExpectEnd(setup, kExitFatalError);
        const std::wstring log = e2e::NewestLog();
        EXPECT_EQ(log.find(L"Box not shown (unattended): [Internet Explorer Warning]") != std::wstring::npos,
                  answer == "silent");
        // The page opens through the program runner, and only for Download.
        EXPECT_EQ(log.find(L"[RunProgram] Filename: https://") != std::wstring::npos, c.opensPage);
        std::vector<std::wstring> expected;
        if (c.opensPage)
            expected.push_back(L"BrowserStandin.exe \"https://www.microsoft.com/download/internet-explorer.aspx\"");
        for (int i = 0; i < 100 && Journal().size() < expected.size(); ++i)
            Sleep(50);
        EXPECT_EQ(Journal(), expected);
    }
    RegSetValueExW(handler, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(saved), savedSize);
    RegCloseKey(handler);
}
