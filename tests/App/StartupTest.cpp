// Setup.exe started for real on a copy of the sample package: its start-up
// exits with their boxes and exit codes, the single-instance rule between
// two real processes, the launcher rename and the process record it keeps.
#include "InstallExitCodes.h"
#include "VLProcessRecord.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace vltest;

namespace {

// Timeout in milliseconds for every window wait and process wait below.
constexpr DWORD kWait = 60000;  // a cold Wine start can be slow
constexpr const wchar_t* kWizardClass = L"VLWizardPopupWnd";
// The standard Windows dialog class, which message boxes use.
constexpr const wchar_t* kDialogClass = L"#32770";

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_source = SamplePackageFolder();
        // Without a built Setup.exe no test here can run, so the path is printed to show where it
        // was looked for.
        ASSERT_TRUE(Exists(m_source + L"Setup.exe")) << "sample package missing: " << Narrow(m_source);
        m_package = L"C:\\vl-startup-test\\";
        ASSERT_TRUE(CopySamplePackage(m_package));
        // Removes registered installations so the lookup finds none and the install path stays
        // empty, unless a test adds one.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, VLProcessRecord::kInstallationsKey);
        // A language chosen by an earlier run would translate every box.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Quenbox\\Properties", L"Language");
    }
    void TearDown() override { DeleteTree(m_package); }

    std::wstring Setup() const { return m_package + L"Setup.exe"; }

    // Waits for the box, checks caption and text, presses the button.
    void AnswerBox(TestProcess& process, const std::wstring& caption, const std::wstring& textPart,
                   const std::wstring& button)
    {
        HWND box = WaitForWindow(process, kDialogClass, kWait);
        ASSERT_NE(box, nullptr) << "no box for " << Narrow(caption);
        DialogContent content = ReadDialog(box);
        EXPECT_EQ(content.caption, caption);
        // The text only has to contain textPart, not equal it.
        EXPECT_NE(content.text.find(textPart), std::wstring::npos) << Narrow(content.text);
        ASSERT_TRUE(PressButton(content, button)) << "no button " << Narrow(button);
    }

    // Closes the wizard as a user would: the close request asks first, and
    // the first button (Yes, in any language) confirms.
    void CloseWizard(TestProcess& process, HWND wizard)
    {
        // Posted, not sent, so this thread is not blocked while the wizard shows its confirmation
        // box.
        PostMessageW(wizard, WM_CLOSE, 0, 0);
        HWND box = WaitForWindow(process, kDialogClass, kWait);
        ASSERT_NE(box, nullptr) << "no confirmation box";
        DialogContent content = ReadDialog(box);
        ASSERT_FALSE(content.buttons.empty());
        // The button is found again by its caption, so no language's word for Yes is needed.
        ASSERT_TRUE(PressButton(content, content.buttons[0].caption));
    }

    std::wstring m_source;
    std::wstring m_package;
};

}  // namespace

TEST_F(StartupTest, RunsTheWholeStartupUpToTheWizardWindow)
{
    TestProcess setup;
    // The process is started for real; /DistributorID with its value shows that the command line
    // reaches the switch parser.
    ASSERT_TRUE(setup.Start(Setup(), L"/DistributorID ACME"));
    HWND wizard = WaitForWindow(setup, kWizardClass, kWait);
    ASSERT_NE(wizard, nullptr);
    // The title is the product name followed by " - Install Wizard".
    EXPECT_EQ(WindowText(wizard), L"Auralis 22 - Install Wizard");

    // The launcher carries the product's name now.
    EXPECT_FALSE(Exists(m_package + L"System\\Always Overwrite\\Nuvicore Launcher.exe"));
    EXPECT_TRUE(Exists(m_package + L"System\\Always Overwrite\\Auralis Launcher.exe"));

    // The installer's process record, read from outside.
    VLSharedMemory block;
    // The child's block is named by its id, so it can be read while the child is still running.
    ASSERT_TRUE(VLProcessRecord::ReadOther(setup.Id(), block));
    const unsigned char* b = block.GetData();
    auto text = [&](size_t offset) {
        const wchar_t* t = reinterpret_cast<const wchar_t*>(b + offset);
        return std::wstring(t, wcsnlen(t, 260));
    };
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[2612], 1);  // installer flag
    // Compared ignoring case, since the stored path may differ from Setup() only in letter case.
    EXPECT_EQ(_wcsicmp(text(2).c_str(), Setup().c_str()), 0) << Narrow(text(2));
    // The module folder and the program folder both name the package's tools folder.
    EXPECT_EQ(text(1568), m_package + L"Quenbox\\");
    EXPECT_EQ(text(1046), m_package + L"Quenbox\\");
    EXPECT_EQ(text(524), L"");  // nothing installed

    CloseWizard(setup, wizard);
    DWORD exitCode = 0;
    ASSERT_TRUE(setup.Wait(kWait, exitCode));
    // The user's confirmed close is reported as kExitUserCancelled.
    EXPECT_EQ(exitCode, static_cast<DWORD>(kExitUserCancelled));  // closing the wizard installs nothing
}

TEST_F(StartupTest, LooksUpTheInstalledProductsFolder)
{
    HKEY key = nullptr;
    std::wstring name = std::wstring(VLProcessRecord::kInstallationsKey) + L"\\Auralis 22";
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
    const wchar_t path[] = L"C:\\Program Files\\Auralis 22\\";
    // sizeof path counts the terminating zero.
    RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path);
    RegCloseKey(key);

    TestProcess setup;
    ASSERT_TRUE(setup.Start(Setup(), L""));
    HWND wizard = WaitForWindow(setup, kWizardClass, kWait);
    ASSERT_NE(wizard, nullptr);
    VLSharedMemory block;
    ASSERT_TRUE(VLProcessRecord::ReadOther(setup.Id(), block));
    // The install path comes from the registry entry added above.
    const wchar_t* installPath = reinterpret_cast<const wchar_t*>(block.GetData() + 524);
    EXPECT_EQ(std::wstring(installPath), path);
    // Without folders: the module folder still names the package.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(block.GetData() + 1568)), m_package + L"Quenbox\\");
    CloseWizard(setup, wizard);
    DWORD exitCode = 0;
    EXPECT_TRUE(setup.Wait(kWait, exitCode));
    // The entry lives in the machine registry, so it is removed again here; SetUp also clears it.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, VLProcessRecord::kInstallationsKey);
}

TEST_F(StartupTest, StartsNormallyWhenTheLauncherWasAlreadyMoved)
{
    // With the launcher gone, the rename has no source and must neither fail the start nor create
    // the renamed file.
    ASSERT_TRUE(DeleteFileW((m_package + L"System\\Always Overwrite\\Nuvicore Launcher.exe").c_str()));
    TestProcess setup;
    ASSERT_TRUE(setup.Start(Setup(), L""));
    HWND wizard = WaitForWindow(setup, kWizardClass, kWait);
    ASSERT_NE(wizard, nullptr);
    EXPECT_FALSE(Exists(m_package + L"System\\Always Overwrite\\Auralis Launcher.exe"));
    CloseWizard(setup, wizard);
    DWORD exitCode = 0;
    ASSERT_TRUE(setup.Wait(kWait, exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(kExitUserCancelled));
}

TEST_F(StartupTest, MissingToolsModuleIsACriticalError)
{
    // Without the tools DLL the start-up cannot load the module.
    ASSERT_TRUE(DeleteFileW((m_package + L"Quenbox\\NuvicoreTools.dll").c_str()));
    TestProcess setup;
    ASSERT_TRUE(setup.Start(Setup(), L""));
    HWND box = WaitForWindow(setup, kDialogClass, kWait);
    ASSERT_NE(box, nullptr);
    DialogContent content = ReadDialog(box);
    EXPECT_EQ(content.caption, L"Critical Error");
    // The box names the failing module as Setup's own path and gives the loader's message.
    const std::wstring expected = L"The following module has failed to load:\r\n" + Setup() +
                                  L"\r\n\r\nIt has reported the following error:\r\n\r\nFailed to load VLTools"
                                  L"\r\n\r\nPlease reinstall the latest version of the program.";
    EXPECT_EQ(_wcsicmp(content.text.c_str(), expected.c_str()), 0) << Narrow(content.text);
    ASSERT_TRUE(PressButton(content, L"OK"));
    DWORD exitCode = 0;
    ASSERT_TRUE(setup.Wait(kWait, exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(kExitFatalError));
    // The launcher keeps its old name, so the run stopped before the rename.
    EXPECT_TRUE(Exists(m_package + L"System\\Always Overwrite\\Nuvicore Launcher.exe"));  // stopped before step 14
}

TEST_F(StartupTest, ProductInformationThatFailsToLoadIsACriticalError)
{
    struct Case {
        const char* document;  // nullptr: no document at all
        const wchar_t* error;
    };
    // Three ways Product.ini can fail: missing, lacking the SettingsKey value, or holding a line
    // that is not Key=Value. Each box must contain the matching part of the message.
    const Case cases[] = {
        {nullptr, L"The product document \""},
        {"Name0=A\nName1=A\nName2=A\nName3=A 22\nName5=A\nVersion=1\nMainProgram=A.exe\nLauncherName=L.exe\n",
         L"has no value \"SettingsKey\"."},
        {"Name0=A\nthis line is damaged\n", L"is not a \"Key=Value\" line."},
    };
    // Each case overwrites the same package's Product.ini, so the cases do not depend on each
    // other's documents.
    for (const Case& c : cases) {
        const std::wstring document = m_package + L"Quenbox\\Product.ini";
        if (c.document == nullptr)
            DeleteFileW(document.c_str());
        else
            ASSERT_TRUE(WriteBytes(document, c.document));
        TestProcess setup;
        ASSERT_TRUE(setup.Start(Setup(), L""));
        AnswerBox(setup, L"Critical Error", c.error, L"OK");
        DWORD exitCode = 0;
        ASSERT_TRUE(setup.Wait(kWait, exitCode));
        EXPECT_EQ(exitCode, static_cast<DWORD>(kExitFatalError)) << Narrow(c.error);
    }
}

TEST_F(StartupTest, SecondInstanceIsTurnedAwayWhileTheFirstRuns)
{
    TestProcess first;
    ASSERT_TRUE(first.Start(Setup(), L""));
    HWND wizard = WaitForWindow(first, kWizardClass, kWait);
    ASSERT_NE(wizard, nullptr);

    TestProcess second;
    ASSERT_TRUE(second.Start(Setup(), L""));
    // Each installer keeps its own record, named by its process id.
    ASSERT_NE(WaitForWindow(second, kDialogClass, kWait), nullptr);
    VLSharedMemory firstBlock, secondBlock;
    ASSERT_TRUE(VLProcessRecord::ReadOther(first.Id(), firstBlock));
    ASSERT_TRUE(VLProcessRecord::ReadOther(second.Id(), secondBlock));
    EXPECT_NE(first.Id(), second.Id());
    // The block names differ because each one contains its process id.
    EXPECT_NE(std::wstring(firstBlock.GetName()), std::wstring(secondBlock.GetName()));
    EXPECT_EQ(secondBlock.GetData()[2612], 1);
    AnswerBox(second, L"Velmora Installer",
              L"Another instance of the Velmora installer is already running on this system.\r\n\r\n"
              L"Please finish any other Velmora installations and try again.",
              L"OK");
    DWORD exitCode = 0;
    ASSERT_TRUE(second.Wait(kWait, exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(kExitAnotherInstallRunning));

    // A silent one has nobody to read the box: it ends at once, the same way.
    TestProcess silent;
    // A silent start shows no box, so waiting for exit is enough.
    ASSERT_TRUE(silent.Start(Setup(), L"/Silent"));
    ASSERT_TRUE(silent.Wait(kWait, exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(kExitAnotherInstallRunning));

    // The first one is not affected.
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(IsWindow(wizard));
    CloseWizard(first, wizard);
    ASSERT_TRUE(first.Wait(kWait, exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(kExitUserCancelled));

    // Once the first has ended, a new start runs through again.
    TestProcess third;
    ASSERT_TRUE(third.Start(Setup(), L""));
    wizard = WaitForWindow(third, kWizardClass, kWait);
    ASSERT_NE(wizard, nullptr);
    CloseWizard(third, wizard);
    EXPECT_TRUE(third.Wait(kWait, exitCode));
}

TEST_F(StartupTest, OffersTheLanguageSelectionWhenTheConfigurationAsks)
{
    // Replaces Install.xml with one holding only the switch that asks for the language offer.
    std::string xml =
        "<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\"><Installer><ShowLanguageSelection>1</ShowLanguageSelection>"
        "</Installer></VLIC>\n";
    ASSERT_TRUE(WriteBytes(m_package + L"Install.xml", xml));
    // Removes the whole Properties key so no stored language skips the offer.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Quenbox\\Properties");
    TestProcess setup;
    ASSERT_TRUE(setup.Start(Setup(), L""));
    HWND box = WaitForWindow(setup, kDialogClass, kWait);
    ASSERT_NE(box, nullptr);
    DialogContent content = ReadDialog(box);
    EXPECT_EQ(content.caption, L"Language");
    // Two languages and Cancel, in this order.
    ASSERT_EQ(content.buttons.size(), 3u);
    EXPECT_EQ(content.buttons[0].caption, L"English");
    EXPECT_EQ(content.buttons[1].caption, L"Deutsch");
    EXPECT_EQ(content.buttons[2].caption, L"Cancel");
    // The choice applies to the rest of the run, the wizard included.
    ASSERT_TRUE(PressButton(content, L"Deutsch"));

    // From here on the installer speaks German.
    HWND wizard = WaitForWindow(setup, kWizardClass, kWait);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(WindowText(wizard), L"Auralis 22 - Installations-Assistent");
    CloseWizard(setup, wizard);
    DWORD exitCode = 0;
    EXPECT_TRUE(setup.Wait(kWait, exitCode));
    // The choice has been stored, so it is removed before the next run.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Quenbox\\Properties");

    // Silent: nobody could choose, so nothing is offered. A second-instance
    // run ends at the step after the offer, so it ends only if nothing waits.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Global\\Velmora Installer");
    ASSERT_NE(mutex, nullptr);
    TestProcess silent;
    ASSERT_TRUE(silent.Start(Setup(), L"/Silent"));
    ASSERT_TRUE(silent.Wait(kWait, exitCode));
    // Released only after the silent process has ended, so it was held for the whole run.
    CloseHandle(mutex);
    EXPECT_EQ(exitCode, static_cast<DWORD>(kExitAnotherInstallRunning));
}
