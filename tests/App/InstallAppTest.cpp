// CInstallApp's start-up run in this process on a copy of the sample
// package, with the environment checks and the wizard given by the test:
// which exit code each ending gives, what the wizard finds prepared, and the
// Ctrl+Shift+F skip.
#include "CInstallApp.h"
#include "InstallOptions.h"
#include "InstallerFolder.h"
#include "VLProcessRecord.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLToolsHost.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using vltest::CopySamplePackage;
using vltest::DeleteTree;

namespace {

// Fixed scratch path; SetUp copies the sample package here before every test and TearDown deletes
// the whole tree, so each test starts from an unchanged copy.
const std::wstring kPackage = L"C:\\vl-app-test\\";

class InstallAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the copy fails, nothing after it can run, so the test stops here rather than failing
        // later for an unrelated reason.
        ASSERT_TRUE(CopySamplePackage(kPackage));
        // Checks that the tools DLL reached the copy, so a partial copy is caught before Run tries
        // to load the module.
        ASSERT_NE(GetFileAttributesW((kPackage + L"Quenbox\\NuvicoreTools.dll").c_str()), INVALID_FILE_ATTRIBUTES);
        // Points the installer folder at the copy; the support, library and module folders the
        // wizard test expects all lie under kPackage.
        SetInstallerFolder(kPackage.c_str());
        // Install options are process-wide, so switches parsed by an earlier test, such as
        // /Silent, must not carry over.
        ResetInstallOptions();
        // Removes a stored language choice so each run starts with no language chosen.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora Labs\\Quenbox\\Properties", L"Language");
    }
    void TearDown() override
    {
        // Clears the folder and options before deleting the tree, so no later test reads a path
        // that no longer exists.
        SetInstallerFolder(VLString());
        ResetInstallOptions();
        DeleteTree(kPackage);
    }
    // Runs the whole start-up in this process with no command line; tests supply switches through
    // GetArguments instead.
    static int RunApp(CInstallApp& app) { return app.Run(GetModuleHandleW(nullptr), nullptr, SW_SHOWNORMAL); }
};

}  // namespace

TEST_F(InstallAppTest, EveryEndingHasItsExitCode)
{
    // One row: what the environment check returns, what the wizard hook returns, the exit code Run
    // must give and whether the wizard may run at all.
    struct Case {
        InstallCheckResult check;
        int wizardResult;
        int wantExit;
        bool wantWizard;
    };
    // Passed hands the wizard's result through unchanged. The Declined and Refused rows give
    // kExitInstalled, so a run that reached the wizard would show up as the wrong exit code.
    const Case cases[] = {
        {InstallCheckResult::Passed, kExitInstalled, kExitInstalled, true},
        {InstallCheckResult::Passed, kExitRestartRequired, kExitRestartRequired, true},
        {InstallCheckResult::Passed, kExitUserCancelled, kExitUserCancelled, true},
        {InstallCheckResult::Declined, kExitInstalled, kExitUserCancelled, false},
        {InstallCheckResult::Refused, kExitInstalled, kExitFatalError, false},
    };
    for (const Case& c : cases) {
        // A fresh app per case, so hooks and the step counter start clean.
        CInstallApp app;
        bool wizardRan = false;
        // The hooks capture c and wizardRan by reference, which stays valid because app dies at
        // the end of the same iteration.
        app.Hooks().checkEnvironment = [&] { return c.check; };
        app.Hooks().runWizard = [&] {
            wizardRan = true;
            return c.wizardResult;
        };
        EXPECT_EQ(RunApp(app), c.wantExit) << static_cast<int>(c.check) << " " << c.wizardResult;
        EXPECT_EQ(wizardRan, c.wantWizard);
        // The last step is 17 after the wizard and 13 when the environment check ends the run, so
        // the check is step 13.
        EXPECT_EQ(app.GetLastStep(), c.wantWizard ? 17 : 13);
        // Every ending, refusal included, must have released the tools module by the time Run
        // returns.
        EXPECT_FALSE(VLToolsHost::Get().IsLoaded());  // released at shutdown
    }
}

TEST_F(InstallAppTest, TheWizardFindsConfigurationSwitchesAndModulePrepared)
{
    CInstallApp app;
    app.GetArguments().Add(L"/Silent");
    // /DistributorID takes the next argument as its value.
    app.GetArguments().Add(L"/DistributorID");
    app.GetArguments().Add(L"ACME");
    bool checked = false;
    bool skinApplied = false;
    // Step 10 loaded the skin Install.xml names before it is handed on.
    app.Hooks().applySkin = [&] {
        skinApplied = true;
        EXPECT_EQ(std::wstring(VLToolsHost::Get().GetSkinFolder().GetString()),
                  kPackage + L"Quenbox\\Skins\\Standard View\\Noir\\");
    };
    app.Hooks().checkEnvironment = [&] {
        checked = true;
        // Fails if the check runs before the skin hook, fixing the order: skin first, then the
        // environment check.
        EXPECT_TRUE(skinApplied);
        return InstallCheckResult::Passed;
    };
    app.Hooks().runWizard = [&] {
        const InstallOptionsData& options = InstallOptions();
        EXPECT_TRUE(options.Silent);
        EXPECT_EQ(std::wstring(options.DistributorID.GetString()), L"ACME");
        // Install.xml has been read: the support and library folders are set.
        EXPECT_GE(options.SupportFolders.GetCount(), 1);
        // Guarded so that an empty list reports the EXPECT_GE failure instead of indexing past the
        // end.
        if (options.SupportFolders.GetCount() > 0) {
            EXPECT_EQ(std::wstring(options.SupportFolders[0].GetString()), kPackage + L"Support\\");
        }
        EXPECT_EQ(std::wstring(options.LibraryFolder.GetString()), kPackage + L"Library\\");
        VLToolsHost& tools = VLToolsHost::Get();
        EXPECT_TRUE(tools.IsProductLoaded());
        EXPECT_EQ(std::wstring(tools.GetProductName(3).GetString()), L"Auralis 22");
        EXPECT_TRUE(tools.HasFeature(176));
        VLProcessRecord& record = VLProcessRecord::Get();
        EXPECT_TRUE(record.IsInstaller());
        EXPECT_EQ(std::wstring(record.GetModuleFolder().GetString()), kPackage + L"Quenbox\\");
        // The launcher was renamed before the wizard.
        EXPECT_NE(GetFileAttributesW((kPackage + L"System\\Always Overwrite\\Auralis Launcher.exe").c_str()),
                  INVALID_FILE_ATTRIBUTES);
        // Returning kExitInstalled here lets the exit code confirm that Run passed the wizard's
        // result through.
        return kExitInstalled;
    };
    EXPECT_EQ(RunApp(app), kExitInstalled);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(skinApplied);
}

TEST_F(InstallAppTest, CtrlShiftFSkipsTheEnvironmentChecks)
{
    // The thread's own key state is what GetKeyState reads.
    BYTE saved[256];
    // Saved so the real key state can be put back after each pass.
    ASSERT_TRUE(GetKeyboardState(saved));
    // Two passes. Both strings end in a zero byte, which stops the inner loop. Only the three-key
    // pass may skip the checks.
    for (const BYTE* held : {(const BYTE*)"\x11\x10", (const BYTE*)"\x11\x10\x46"}) {  // Ctrl+Shift, Ctrl+Shift+F
        BYTE keys[256];
        std::memcpy(keys, saved, sizeof keys);
        for (const BYTE* k = held; *k; ++k)
            keys[*k] = 0x80;
        ASSERT_TRUE(SetKeyboardState(keys));
        // The pass with three keys is the one that must skip.
        const bool allThree = std::strlen(reinterpret_cast<const char*>(held)) == 3;
        EXPECT_EQ(CInstallApp::SkipKeysHeld(), allThree);

        CInstallApp app;
        bool checked = false, wizardRan = false;
        app.Hooks().checkEnvironment = [&] {
            checked = true;
            return InstallCheckResult::Refused;
        };
        app.Hooks().runWizard = [&] {
            wizardRan = true;
            return kExitInstalled;
        };
        const int exitCode = RunApp(app);
        // Restored straight after Run, before any check, so the next pass and later tests start
        // from the saved state.
        SetKeyboardState(saved);
        // With all three keys held, the refusing check is never called and the wizard runs. With
        // two, the refusal ends the run with kExitFatalError.
        EXPECT_EQ(checked, !allThree);
        EXPECT_EQ(wizardRan, allThree);
        EXPECT_EQ(app.ChecksWereSkipped(), allThree);
        EXPECT_EQ(exitCode, allThree ? kExitInstalled : kExitFatalError);
    }
}

TEST_F(InstallAppTest, SecondInstanceStopsBeforeChecksAndWizard)
{
    // Holding the named mutex makes this run the second instance. FALSE means the mutex is not
    // owned; it only has to exist.
    HANDLE first = CreateMutexW(nullptr, FALSE, CInstallApp::kMutexName);
    ASSERT_NE(first, nullptr);
    CInstallApp app;
    bool reached = false;
    app.Hooks().checkEnvironment = [&] {
        reached = true;
        return InstallCheckResult::Passed;
    };
    app.Hooks().runWizard = [&] {
        reached = true;
        return kExitInstalled;
    };
    std::wstring caption;
    // Run blocks in a modal box, so a second thread finds it by dialog class within 30 s and
    // presses OK. If no box appears, caption stays empty and the check below fails.
    std::thread answer([&] {
        HWND box = vltest::WaitForWindowOf(GetCurrentProcessId(), L"#32770", 30000);
        if (box == nullptr)
            return;
        vltest::DialogContent content = vltest::ReadDialog(box);
        caption = content.caption;
        vltest::PressButton(content, L"OK");
    });
    EXPECT_EQ(RunApp(app), kExitAnotherInstallRunning);
    // Joined before caption is read, so the thread's write is complete.
    answer.join();
    CloseHandle(first);
    EXPECT_EQ(caption, L"Velmora Installer");
    EXPECT_FALSE(reached);
    // The run stops at step 12, one before the environment check.
    EXPECT_EQ(app.GetLastStep(), 12);
}
