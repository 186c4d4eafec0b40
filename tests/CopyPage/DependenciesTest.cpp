// The copy page's dependency step with the product's own operations, in
// whole silent runs of the wizard in this process: the DirectX setup
// stand-in ("d3dx943.exe") found in a support folder or downloaded from the
// local web server through the reader module, the rules that leave it out,
// the download's failure texts, a Cancel during the download, and the media
// the package carries. The prefix's own "d3dx9_43.dll" is set aside for the
// suite and put back after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CCopyAndInstallPpg.h"
#include "CInstallWizard.h"
#include "CWizardServices.h"
#include "InstallConfiguration.h"
#include "StandinJournal.h"
#include "ToolsModuleFixture.h"
#include "VLReaderHost.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"

using namespace vltest;

namespace {

const std::wstring kRoot = L"C:\\VLDependenciesTest\\";
const std::wstring kPackage = kRoot + L"Package\\";
const std::wstring kSupport = kPackage + L"Support\\";  // the first support folder
const std::wstring kExtra = kRoot + L"Extra\\";        // the second ("SupportFiles")
const std::wstring kDestination = kRoot + L"Installed\\";
const std::wstring kJournal = kRoot + L"journal.txt";
const std::wstring kSavedDll = kRoot + L"Saved\\d3dx9_43.dll";
const std::wstring kSetupName = L"d3dx943.exe";

std::wstring SystemDll()
{
    wchar_t buffer[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
    return std::wstring(buffer, length) + L"\\d3dx9_43.dll";
}

std::wstring SetupStandin()
{
    return BuildPath(L"standins\\d3dx943.exe");
}

// The local web server's files and their addresses.
std::wstring ServedPath(const std::wstring& name)
{
    return BuildPath((L"nginx\\www\\files\\" + name).c_str());
}
std::wstring ServerAddress(const std::wstring& location, const std::wstring& name)
{
    std::string port;
    ReadBytes(BuildPath(L"nginx\\port"), port);
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r'))
        port.pop_back();
    return L"http://127.0.0.1:" + std::wstring(port.begin(), port.end()) + L"/" + location + L"/" + name;
}

// A file with its folders.
bool Put(const std::wstring& path, const std::string& bytes)
{
    MakeFolders(path);
    return WriteBytes(path, bytes);
}

int Starts(const std::vector<StandinJournalEntry>& journal, const std::wstring& program)
{
    int count = 0;
    for (const StandinJournalEntry& e : journal)
        count += _wcsicmp(e.Program.c_str(), program.c_str()) == 0 && e.Arguments.empty();
    return count;
}

// The product's operations with the Windows version of the row, keeping the
// runner's last download error.
class DependencySteps : public CProductInstallOperations {
public:
    bool InstallDependencies(CInstallContext& context, IEngineProgress& progress, CDependencyRunner& runner) override
    {
        if (osVersionCode != kThisMachine)
            context.OsVersionCode = osVersionCode;
        // A portable install is chosen on the pages, which a silent run
        // skips: the step sees it, the copy that follows does not.
        const bool wasPortable = context.Portable;
        context.Portable = context.Portable || portable;
        bool ok = CProductInstallOperations::InstallDependencies(context, progress, runner);
        context.Portable = wasPortable;
        lastError = runner.GetLastError().GetString();
        return ok;
    }
    static constexpr int kThisMachine = -1;
    int osVersionCode = kThisMachine;
    bool portable = false;
    std::wstring lastError;
};

struct PackageSetup {
    bool feature182 = true;
    std::wstring text15;  // product-information text 15; empty: none
    std::wstring media;   // "BundledMedia"; empty: none
};

struct RunResult {
    int result = 0;
    std::vector<std::wstring> statuses;
    // The Cancel button's state when the download's status text was set.
    bool cancelEnabledWhileDownloading = false;
    bool cancelEnabledAfter = true;
};

class DependenciesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DeleteTree(kRoot);
        MakeFolders(kSavedDll);
        MakeFolders(kExtra);
        ASSERT_TRUE(MakePackage(kPackage, ""));
        MakeFolders(kSupport);
        // Folders of media: one with the playlist the product starts with.
        ASSERT_TRUE(Put(kRoot + L"Media\\Playlist.mpl", "Clip.mp3\r\n"));
        ASSERT_TRUE(Put(kRoot + L"Media\\Clip.mp3", "ID3 clip"));
        ASSERT_TRUE(Put(kRoot + L"Media\\Voices\\Hello.mp3", "ID3 hello"));
        ASSERT_TRUE(Put(kRoot + L"Plain Media\\Clip.mp3", "ID3 clip"));
        ASSERT_TRUE(Put(kRoot + L"Plain Media\\Voices\\Playlist.mpl", "not at the top"));
        // The setup on the server, and a file the server answers with size 0.
        ASSERT_TRUE(::CopyFileW(SetupStandin().c_str(), ServedPath(L"deps-d3dx943.exe").c_str(), FALSE));
        ASSERT_TRUE(WriteBytes(ServedPath(L"deps-empty.exe"), ""));
        // A setup too big to arrive before the user cancels from the slow location.
        std::string big;
        ASSERT_TRUE(ReadBytes(SetupStandin(), big));
        big.resize(4 << 20, '\0');
        ASSERT_TRUE(WriteBytes(ServedPath(L"deps-big.exe"), big));

        // The prefix's own library goes aside for the suite.
        if (Exists(SystemDll())) {
            ASSERT_TRUE(::MoveFileExW(SystemDll().c_str(), kSavedDll.c_str(), MOVEFILE_REPLACE_EXISTING));
        }
        ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", kJournal.c_str());
        ASSERT_TRUE(VLReaderHost::Get().Load(BuildPath(L"ProductModules\\").c_str()));
    }
    static void TearDownTestSuite()
    {
        s_tools.Unload();
        if (Exists(kSavedDll))
            ::MoveFileExW(kSavedDll.c_str(), SystemDll().c_str(), MOVEFILE_REPLACE_EXISTING);
        else
            ::DeleteFileW(SystemDll().c_str());
        for (const wchar_t* name : {L"deps-d3dx943.exe", L"deps-empty.exe", L"deps-big.exe"})
            ::DeleteFileW(ServedPath(name).c_str());
        CleanRegistry();
        DeleteTree(kRoot);
    }
    void SetUp() override
    {
        CleanRegistry();
        DeleteTree(kDestination);
        ::DeleteFileW(kJournal.c_str());
        ::DeleteFileW((kSupport + kSetupName).c_str());
        ::RemoveDirectoryW((kSupport + kSetupName).c_str());
        ::DeleteFileW((kExtra + kSetupName).c_str());
        ::DeleteFileW(SystemDll().c_str());
    }

    // Writes the package's Install.xml and product document and loads the
    // tools module anew, so the product information is the row's.
    static void PreparePackage(const PackageSetup& setup)
    {
        std::string xml = "<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\">\n<Settings><SupportFiles>" +
                          Narrow(kExtra) + "</SupportFiles><BundledMedia>" + Narrow(setup.media) +
                          "</BundledMedia></Settings>\n"
                          "<Installer><PromoCount>1</PromoCount>"
                          "<PromoMinimumMilliseconds>1000</PromoMinimumMilliseconds></Installer>\n"
                          "<Product><Features>" +
                          (setup.feature182 ? "182" : "") + "</Features><InstallToPath>" + Narrow(kDestination) +
                          "</InstallToPath></Product>\n</VLIC>\n";
        ASSERT_TRUE(WriteText(kPackage + L"Install.xml", xml));
        std::string document;
        ASSERT_TRUE(ReadBytes(kPackage + L"Quenbox\\Product.ini", document));
        document = document.substr(0, document.find("Text15="));
        if (!setup.text15.empty())
            document += "Text15=" + Narrow(setup.text15) + "\r\n";
        ASSERT_TRUE(WriteText(kPackage + L"Quenbox\\Product.ini", document));
        ASSERT_TRUE(s_tools.Load(kPackage)) << s_tools.Error();
    }

    // A silent run of the wizard with the options the installer's start-up
    // reads from Install.xml. `duringRun` runs on a second thread with the
    // wizard's window and its Cancel button.
    RunResult RunSilent(InstallOptionsData& options, DependencySteps& steps,
                  const std::function<void(HWND wizard, HWND cancel, const std::atomic<bool>& done)>& duringRun = {})
    {
        options.Silent = true;
        LoadInstallConfiguration(kPackage.c_str(), {options.SupportFolders, options.LibraryFolder,
                                                    options.MediaFolder, options.AllowDowngrade});
        RunResult run;
        CWizardServices services(s_tools.Tools(), kPackage.c_str());
        CInstallWizard wizard(services, options);
        CCopyAndInstallPpg& page = wizard.GetCopyAndInstallPage();
        page.SetInstallOperations(&steps);
        page.SetStatusObserver([&](const VLString& text) {
            run.statuses.push_back(text.GetString());
            if (text.Find(L"Downloading") == 0)
                run.cancelEnabledWhileDownloading =
                    page.IsCancelEnabled() && ::IsWindowEnabled(wizard.GetCancelButton().GetHwnd());
        });
        EXPECT_TRUE(wizard.Create());
        HWND hwnd = wizard.GetHwnd();
        HWND cancel = wizard.GetCancelButton().GetHwnd();
        std::atomic<bool> done{false};
        std::thread helper([&] {
            if (duringRun)
                duringRun(hwnd, cancel, done);
            // A run that hangs ends with 99 instead of holding the test forever.
            for (int i = 0; i < 600 && !done; ++i)
                ::Sleep(100);
            if (!done)
                ::PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(VLWizardPopupWnd::kCommandEnd, 0), 99);
        });
        run.result = wizard.Run();
        done = true;
        helper.join();
        run.cancelEnabledAfter = page.IsCancelEnabled();
        return run;
    }

    static bool Has(const std::vector<std::wstring>& statuses, const wchar_t* text)
    {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    }

    static ToolsModuleFixture s_tools;
};

ToolsModuleFixture DependenciesTest::s_tools;

}  // namespace

TEST_F(DependenciesTest, DirectXIsFoundDownloadedOrLeftOutAndTheInstallGoesOn)
{
    const std::wstring served = ServerAddress(L"files", L"deps-d3dx943.exe");
    const std::wstring empty = ServerAddress(L"files", L"deps-empty.exe");
    const std::wstring missing = ServerAddress(L"files", L"deps-missing.exe");
    enum Where { kNowhere, kFirst, kSecond };
    struct Row {
        const char* why;
        bool noDependencies, portable, feature182;
        int osVersionCode;  // kMachine: this machine's
        bool dllPresent;    // "d3dx9_43.dll" in the system folder before the run
        Where setup;        // where the package holds "d3dx943.exe"
        std::wstring text15;
        // Expected
        bool runs, downloads;
        std::wstring error;
        // A folder of the setup's name stands in the first support folder.
        bool targetBlocked = false;
    };
    const std::wstring from = L"Failed to download from \n";
    const int kMachine = DependencySteps::kThisMachine;
    const Row rows[] = {
        {"NoDependencies", true, false, true, kMachine, false, kFirst, served, false, false, L""},
        {"portable", false, true, true, kMachine, false, kFirst, served, false, false, L""},
        {"feature 182 off", false, false, false, kMachine, false, kFirst, served, false, false, L""},
        {"Windows 2000 is skipped", false, false, true, 1005, false, kFirst, served, false, false, L""},
        {"Windows XP with the library present", false, false, true, 1006, true, kFirst, served, false, false, L""},
        {"Windows XP without it", false, false, true, 1006, false, kFirst, L"", true, false, L""},
        {"an unknown Windows version (0) is not skipped", false, false, true, 0, false, kFirst, L"", true, false,
         L""},
        {"in the second support folder only: no download", false, false, true, kMachine, false, kSecond, served, true,
         false, L""},
        {"only on the server: downloaded into the first folder", false, false, true, kMachine, false, kNowhere,
         served, true, true, L""},
        {"nowhere, text 15 empty", false, false, true, kMachine, false, kNowhere, L"", false, false, L""},
        {"the server answers with size 0", false, false, true, kMachine, false, kNowhere, empty, false, false,
         from + empty + L"\nInternet error."},
        {"the server has no such file", false, false, true, kMachine, false, kNowhere, missing, false, false,
         from + missing + L"\nServer returned: 404 Not Found"},
        {"the target cannot be made", false, false, true, kMachine, false, kNowhere, served, false, false,
         from + served + L"\nCan not create file\n" + kSupport + kSetupName + L".", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        SetUp();
        PreparePackage({row.feature182, row.text15, L""});
        if (row.dllPresent) {
            ASSERT_TRUE(::CopyFileW(SetupStandin().c_str(), SystemDll().c_str(), FALSE));
        }
        if (row.targetBlocked) {
            ASSERT_TRUE(::CreateDirectoryW((kSupport + kSetupName).c_str(), nullptr));
        }
        if (row.setup != kNowhere) {
            const std::wstring folder = row.setup == kFirst ? kSupport : kExtra;
            ASSERT_TRUE(::CopyFileW(SetupStandin().c_str(), (folder + kSetupName).c_str(), FALSE));
        }

        InstallOptionsData options;
        options.NoDependencies = row.noDependencies;
        DependencySteps steps;
        steps.osVersionCode = row.osVersionCode;
        steps.portable = row.portable;
        RunResult run = RunSilent(options, steps);

        // The install always goes on to the end.
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(Exists(kDestination + L"NuvicoreTools.dll"));
        std::vector<StandinJournalEntry> journal = StandinJournalRead(kJournal);
        EXPECT_EQ(Starts(journal, kSetupName), row.runs ? 1 : 0);
        EXPECT_EQ(Has(run.statuses, L"Installing DirectX components..."), row.runs);
        // The setup placed the library, and only the setup.
        EXPECT_EQ(Exists(SystemDll()), row.runs || row.dllPresent);
        EXPECT_EQ(Exists(kSupport + kSetupName), row.setup == kFirst || row.downloads || row.targetBlocked);
        EXPECT_EQ(Has(run.statuses, L"Downloading DirectX components from server..."),
                  row.downloads || !row.error.empty());
        if (row.downloads) {
            EXPECT_EQ(ReadBytes(kSupport + kSetupName), ReadBytes(SetupStandin()));
            EXPECT_TRUE(run.cancelEnabledWhileDownloading);
        }
        EXPECT_FALSE(run.cancelEnabledAfter);
        EXPECT_EQ(steps.lastError, row.error);
    }
}

TEST_F(DependenciesTest, MediaAreCopiedAndTheirPlaylistIsWhatTheProductStartsWith)
{
    const std::wstring properties = std::wstring(kWizardTestSettingsKey) + L"\\Properties";
    struct Row {
        const char* why;
        bool feature182;
        std::wstring media;
        bool noDependencies;
        std::vector<std::wstring> files;  // below the destination's "Media\"
        std::wstring startupMedia;
    };
    const Row rows[] = {
        {"with the playlist at its top", true, kRoot + L"Media", false,
         {L"Clip.mp3", L"Playlist.mpl", L"Voices\\Hello.mp3"}, kDestination + L"Media\\Playlist.mpl"},
        {"feature 182 off: the media all the same", false, kRoot + L"Media", false,
         {L"Clip.mp3", L"Playlist.mpl", L"Voices\\Hello.mp3"}, kDestination + L"Media\\Playlist.mpl"},
        {"a playlist below the top does not count", true, kRoot + L"Plain Media", false,
         {L"Clip.mp3", L"Voices\\Playlist.mpl"}, L"<missing>"},
        {"NoDependencies: no media", true, kRoot + L"Media", true, {}, L"<missing>"},
        {"no media folder", true, L"", false, {}, L"<missing>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        SetUp();
        // The library is there: nothing of DirectX runs.
        ASSERT_TRUE(::CopyFileW(SetupStandin().c_str(), SystemDll().c_str(), FALSE));
        PreparePackage({row.feature182, L"", row.media});
        InstallOptionsData options;
        options.NoDependencies = row.noDependencies;
        DependencySteps steps;
        RunResult run = RunSilent(options, steps);
        EXPECT_EQ(run.result, 1);
        std::vector<std::wstring> files;
        ListFiles(kDestination + L"Media\\", L"", files);
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, row.files);
        EXPECT_EQ(Has(run.statuses, L"Installing media..."), !row.files.empty());
        EXPECT_EQ(RegText(HKEY_CURRENT_USER, properties, L"Install - Startup Media"), row.startupMedia);
        EXPECT_EQ(Starts(StandinJournalRead(kJournal), kSetupName), 0);
    }
}

// The user cancels while the setup file downloads, with the Cancel button or
// the close box: no box asks, the partial file goes, the copy step never
// starts, and nothing is recorded as installed.
TEST_F(DependenciesTest, CancelDuringTheDownloadEndsTheWizardBeforeTheCopy)
{
    struct Row {
        const char* how;
        bool closeBox;
    };
    for (const Row row : {Row{"Cancel button", false}, Row{"close box", true}}) {
        SCOPED_TRACE(row.how);
        SetUp();
        PreparePackage({true, ServerAddress(L"slow", L"deps-big.exe"), kRoot + L"Media"});
        InstallOptionsData options;
        DependencySteps steps;
        const std::wstring target = kSupport + kSetupName;
        bool pressed = false;
        RunResult run = RunSilent(options, steps, [&](HWND wizard, HWND cancel, const std::atomic<bool>& done) {
            // Once part of the file has arrived.
            for (int i = 0; i < 3000 && !done && SizeOf(target) <= 0; ++i)
                ::Sleep(10);
            if (done)
                return;
            pressed = true;
            if (row.closeBox)
                ::PostMessageW(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
            else
                ::PostMessageW(cancel, BM_CLICK, 0, 0);
        });
        EXPECT_TRUE(pressed);
        EXPECT_EQ(run.result, 2);
        EXPECT_TRUE(run.cancelEnabledWhileDownloading);
        EXPECT_EQ(steps.lastError, L"Downloading of setup file was canceled.");
        EXPECT_FALSE(Exists(target));
        EXPECT_FALSE(Exists(SystemDll()));
        EXPECT_EQ(Starts(StandinJournalRead(kJournal), kSetupName), 0);
        // Neither the media nor the copy step came.
        EXPECT_FALSE(Has(run.statuses, L"Installing media..."));
        EXPECT_FALSE(Has(run.statuses, L"Cleaning installation directory..."));
        // The destination page made the folder; nothing went into it.
        std::vector<std::wstring> files;
        ListFiles(kDestination, L"", files);
        EXPECT_TRUE(files.empty()) << Narrow(files.empty() ? L"" : files[0]);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    }
}
