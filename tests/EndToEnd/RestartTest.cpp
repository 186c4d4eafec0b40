// An install that needs a restart, carried through it: the real Setup.exe
// installs the sample package silently while a program file and a
// registrable module are held open (exit code 3010); then the prefix goes
// through what a restart of Windows does - "wineboot --restart" moves the
// staged copies over their targets (PendingFileRenameOperations), and the
// user's RunOnce entry is started as the shell starts it at logon (Wine
// never runs the user's RunOnce entries itself). Afterwards every program
// file equals the package's, the deferred registration happened,
// "Installer\Finalize" is empty, and the RunOnce entry and the staging
// folder are gone.
#include "EndToEndSupport.h"
#include "StandinJournal.h"
#include "VLTestRestart.h"
#include "VLTestZip.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

using namespace vltest;
using namespace e2e;

namespace {

const std::wstring kRoot = L"C:\\VLRestart\\";
const std::wstring kPackage = kRoot + L"Package\\";
const std::wstring kJournal = kRoot + L"journal.txt";
const wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kRunOnce[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kRunOnceValue[] = L"Install Wizard Completion";

int CountRegistrations(const wchar_t* module)
{
    int count = 0;
    for (const StandinJournalEntry& e : StandinJournalRead(kJournal))
        count += _wcsicmp(e.Program.c_str(), module) == 0 && e.Arguments == L"DllRegisterServer";
    return count;
}

// A package of the sample whose install fails during Setup, kept in the
// staging folder for the completion, which installs it after the logon.
struct KeptPackage {
    const wchar_t* name;     // its Name: the version is recorded under "Plugins" once installed
    const wchar_t* file;     // the definition's file name in "Support\"
    const wchar_t* version;  // its Version
    const wchar_t* archive;  // its data beside it, cut short in the package
    const char* member;      // what the repaired archive holds
};
// The sample's visualisation package fails during the install: its archive
// is cut short. Repaired before the logon, the completion installs it.
const std::vector<KeptPackage> kKeptPackages = {
    {L"Prism Vis", L"Prism Vis.qbp", L"0.9", L"PrismVis.zip", "vis_prism.dll"},
};

}  // namespace

TEST(RestartTest, ARestartAndTheNextLogonFinishTheInstall)
{
    DeleteTree(kRoot);
    ::CreateDirectoryW(kRoot.c_str(), nullptr);
    ASSERT_TRUE(CopySamplePackage(kPackage)) << "sample package missing";
    ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", kJournal.c_str());
    ForgetInstallation();
    ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations");
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnce, kRunOnceValue);
    const std::wstring finalize = std::wstring(kSampleSettingsKey) + L"\\Installer\\Finalize";
    const std::wstring staging = kDestination + L"Setup\\";

    // What is held open while Setup.exe runs, as a program that was running
    // holds its files.
    const std::wstring target = kDestination + L"Skins\\Skin 2\\Panels\\Element 4.dat";
    const std::wstring module = kDestination + L"Plugins\\DSP\\VLEqualizer.dll";
    MakeFolders(target);
    MakeFolders(module);
    {
        HeldFile heldTarget(target);
        HeldFile heldModule(module);
        ASSERT_TRUE(heldTarget.IsHeld());
        ASSERT_TRUE(heldModule.IsHeld());
        SetupRun run = RunSetup(kPackage, L"/Silent");
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(run.exitCode, 3010u);
    }
    EXPECT_EQ(LastLine(NewestLog()).substr(13),
              L"[Setup] Setup finished: installed; a restart completes the installation (exit code 3010)");

    // Before the restart: the held files are as they were, their new copies
    // wait in the staging folder, the registration waits for the completion.
    EXPECT_EQ(SizeOf(target), 0);
    EXPECT_EQ(SizeOf(module), 0);
    EXPECT_TRUE(Exists(staging + L"Element 4.dat"));
    EXPECT_EQ(CountRegistrations(L"VLEqualizer.dll"), 0);
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, finalize, L"Register File (0)"), module + L"|_REGISTERFILE");
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunOnce, kRunOnceValue),
              L"\"" + kDestination + L"PackageInstaller.exe\" \"/FinishInstall\"");
    for (const KeptPackage& package : kKeptPackages) {
        bool kept = false;
        for (const std::wstring& name : RegValueNames(HKEY_LOCAL_MACHINE, finalize))
            kept |= RegText(HKEY_LOCAL_MACHINE, finalize, name.c_str()) == L"|" + staging + package.file;
        EXPECT_TRUE(kept) << Narrow(package.name) << " is not kept for the completion";
        EXPECT_TRUE(Exists(staging + package.file));
    }

    for (const KeptPackage& package : kKeptPackages)
        ASSERT_TRUE(WriteBytes(staging + package.archive, MakeZip({{package.member, "repaired"}})));

    // The restart.
    ASSERT_TRUE(RestartWithWineboot());
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations"), L"<missing>");
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunOnce, kRunOnceValue),
              L"\"" + kDestination + L"PackageInstaller.exe\" \"/FinishInstall\"")
        << "Wine runs no RunOnce entry of the user";
    // The logon.
    bool completed = false;
    for (const RunOnceStart& start : RunUserRunOnceAsAtLogon()) {
        if (start.name != kRunOnceValue)
            continue;
        completed = true;
        EXPECT_TRUE(start.ended);
        EXPECT_EQ(start.exitCode, 0u);
    }
    ASSERT_TRUE(completed) << "no completion was started at logon";

    // Every program file is the package's, byte for byte.
    std::vector<std::wstring> files;
    ListFiles(kPackage + L"Quenbox\\", L"", files);
    ASSERT_GT(files.size(), 550u);
    int differing = 0;
    for (const std::wstring& file : files) {
        if (ReadBytes(kDestination + file) != ReadBytes(kPackage + L"Quenbox\\" + file) && ++differing < 10)
            ADD_FAILURE() << "not the package's: " << Narrow(file);
    }
    EXPECT_EQ(differing, 0);
    // The module was registered once, now that it is in place.
    EXPECT_EQ(CountRegistrations(L"VLEqualizer.dll"), 1);
    const std::wstring plugins = std::wstring(kSampleSettingsKey) + L"\\Plugins";
    for (const KeptPackage& package : kKeptPackages)
        EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, plugins, package.name), package.version) << Narrow(package.name);
    EXPECT_TRUE(RegValueNames(HKEY_LOCAL_MACHINE, finalize).empty());
    EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunOnce, kRunOnceValue), L"<missing>");
    EXPECT_FALSE(Exists(staging));
    EXPECT_EQ(LastLine(NewestLog(L"Auralis 22 Completion *.log")).substr(13),
              L"[FinishInstall] Completion finished (exit code 0)");

    // Logging on once more (the entry started by hand) changes nothing.
    TestProcess again;
    ASSERT_TRUE(again.Start(kDestination + L"PackageInstaller.exe", L"\"/FinishInstall\""));
    DWORD code = 0xDEAD;
    ASSERT_TRUE(again.Wait(kWait, code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(CountRegistrations(L"VLEqualizer.dll"), 1);
    EXPECT_EQ(ReadBytes(target), ReadBytes(kPackage + L"Quenbox\\Skins\\Skin 2\\Panels\\Element 4.dat"));
    ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", nullptr);
}
