// The copy-and-install page in this process with the real tools module and
// the real install engine: its rules as tables, then whole silent runs of the
// wizard that watch the step chain from the later-work hooks and check what
// reached the destination.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CCopyAndInstallPpg.h"
#include "CInstallWizard.h"
#include "CWizardServices.h"
#include "InstallExitCodes.h"
#include "ProductInstallOperations.h"
#include "StandinJournal.h"
#include "ToolsModuleFixture.h"
#include "VLProcessRecord.h"
#include "VLReaderHost.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"
#include "WizardDriver.h"

using namespace vltest;

namespace {

// One fixed root for the whole suite. SetUpTestSuite deletes it first, so files from an earlier
// run cannot affect these tests.
const std::wstring kRoot = L"C:\\VLCopyPageTest\\";
const std::wstring kPackage = kRoot + L"Package\\";
const std::wstring kDestination = kRoot + L"Installed\\";
const std::wstring kJournal = kRoot + L"journal.txt";

// Creates the target's folders first, since CopyFileW does not create missing folders. FALSE lets
// the copy overwrite an existing target.
bool Copy(const std::wstring& from, const std::wstring& to)
{
    MakeFolders(to);
    return ::CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

std::wstring Standin(const wchar_t* name)
{
    return BuildPath((std::wstring(L"standins\\") + name).c_str());
}

// A string as the product's programs read it (REG_EXPAND_SZ expanded).
std::wstring ReadRegText(HKEY root, const std::wstring& key, const wchar_t* name)
{
    return RegText(root, key, name, RRF_RT_REG_SZ);
}

// Records each piece of later work with the page's status line and header
// at the moment it is asked for. The progress sink the engine hands on is
// the page itself.
class RecordingSteps : public CInstallOperations {
public:
    // Notes the page's header title rather than the status line, then returns true so the chain
    // goes on. DependencyThatFailsEndsTheRunAsFailed shows that returning false ends the run.
    bool InstallDependencies(CInstallContext&, IEngineProgress& progress, CDependencyRunner&) override
    {
        Note(L"dependencies", Page(progress).GetHeaderTitle());
        return true;
    }
    // Only notes the call, so no real cleaning ever touches the destination during these runs.
    void CleanInstallationFolder(CInstallContext&, IEngineProgress& progress) override
    {
        Note(L"clean", progress.GetStatusText());
    }
    void LoadDefaultLibraryAndSettings(CInstallContext&, IEngineProgress& progress) override
    {
        Note(L"library", progress.GetStatusText());
    }
    void MigratePreviousVersion(CInstallContext&, IEngineProgress& progress) override
    {
        Note(L"migrate", progress.GetStatusText());
    }
    // Notes the plug-in path it is asked for. The whole-run test expects that path inside the
    // destination's Plugins folder.
    void InstallWinampPlugin(CInstallContext&, IEngineProgress&, const VLString& path) override
    {
        Note(L"winamp", path.GetString());
    }
    void InstallPluginsAndServices(CInstallContext&, IEngineProgress& progress) override
    {
        // This is the last hook in the chain, so reading the registration list here counts
        // everything the copy step registered.
        Note(L"plugins", Page(progress).GetHeaderTitle());
        // The copy step is over: its registration list is complete.
        registered = Page(progress).GetRegistrationList().GetCount();
    }

    // One "what|detail" entry per hook call, in call order. Tests compare the whole vector.
    std::vector<std::wstring> events;
    // Stays -1 unless InstallPluginsAndServices ran, so a run that never reached that step shows
    // up in the check.
    int registered = -1;

private:
    // The downcast depends on the engine handing the page itself in as the progress sink. A
    // wrapping sink such as RecordingProgress would not be a page.
    static CCopyAndInstallPpg& Page(IEngineProgress& progress) { return static_cast<CCopyAndInstallPpg&>(progress); }
    void Note(const wchar_t* what, const VLString& detail)
    {
        events.push_back(std::wstring(what) + L"|" + detail.GetString());
    }
};

struct RunResult {
    int result = 0;
    double seconds = 0;
    int promoIndex = 0;
    bool promosDone = false;
    bool finished = false;
    int progressPos = -1;
    // progressPos and progressMax start with different values, so their equality check only passes
    // once RunSilent has read both from the page.
    int progressMax = -2;
    SIZE pictureSize{};
    std::vector<std::wstring> statuses;
};

class CopyPageTest : public ::testing::Test {
protected:
    // Builds one package and loads the tools module from it once for the whole suite. Each test
    // then only resets the registry, the destination and the journal.
    static void SetUpTestSuite()
    {
        DeleteTree(kRoot);
        ::CreateDirectoryW(kRoot.c_str(), nullptr);
        ASSERT_TRUE(MakePackage(kPackage, ""));
        // Promotion timing, the destination the silent run takes, and the
        // WDM driver offered (feature 191).
        std::string xml =
            "<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\">\n"
            "<Installer><PromoCount>3</PromoCount><PromoMinimumMilliseconds>1500</PromoMinimumMilliseconds></"
            "Installer>\n"
            "<Product><Features>191</Features><InstallToPath>C:\\VLCopyPageTest\\Installed</InstallToPath></Product>\n"
            "</VLIC>\n";
        // PromoCount 3 with a 1500 ms minimum sets the least time the page takes. InstallToPath is
        // kDestination without its trailing backslash.
        ASSERT_TRUE(WriteBytes(kPackage + L"Install.xml", xml));
        ASSERT_TRUE(Copy(Standin(L"StandinMainProgram.exe"), kPackage + L"Quenbox\\Auralis.exe"));
        ASSERT_TRUE(Copy(Standin(L"StandinServer.dll"), kPackage + L"Quenbox\\VLImage.dll"));
        ASSERT_TRUE(Copy(Standin(L"StandinServer.dll"), kPackage + L"Quenbox\\Plugins\\in_test.dll"));
        ASSERT_TRUE(Copy(Standin(L"StandinServer.dll"), kPackage + L"Quenbox\\Plugins\\VLEffects.dll"));
        ::CreateDirectoryW((kPackage + L"Quenbox\\Data").c_str(), nullptr);
        ASSERT_TRUE(WriteBytes(kPackage + L"Quenbox\\Data\\Read Me.txt", "read me"));
        ::CreateDirectoryW((kPackage + L"Setup").c_str(), nullptr);
        // Both "Promo1 - English.png" and "Promo1.png" are present, so the run exercises the
        // language-specific lookup.
        for (const wchar_t* picture : {L"Promo1 - English.png", L"Promo1.png", L"Promo2.jpg", L"Promo3.png"})
            ASSERT_TRUE(Copy(BuildPath((std::wstring(L"tests\\CopyPage\\promo\\") + picture).c_str()),
                             kPackage + L"Setup\\" + picture));

        ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", kJournal.c_str());
        // The module reads this package, including the Install.xml written above. Error() gives
        // the reason when loading fails.
        ASSERT_TRUE(s_toolsModule.Load(kPackage)) << s_toolsModule.Error();
    }
    static void TearDownTestSuite()
    {
        s_toolsModule.Unload();
        CleanRegistry();
        DeleteTree(kRoot);
    }
    void SetUp() override
    {
        // Each test starts from an empty registry area and no destination folder, so no test sees
        // an existing installation left by another.
        CleanRegistry();
        DeleteTree(kDestination);
        ::DeleteFileW(kJournal.c_str());
    }

    // A silent run of the whole wizard; ends by itself after the copy page.
    RunResult RunSilent(InstallOptionsData& options, CInstallOperations& steps)
    {
        // Silent mode lets the wizard walk its pages without clicks and end after the copy page.
        options.Silent = true;
        RunResult run;
        CWizardServices services(s_toolsModule.Tools(), kPackage.c_str());
        CInstallWizard wizard(services, options);
        // The page calls these operations in place of its own. The caller keeps ownership, and
        // steps must outlive the run.
        wizard.GetCopyAndInstallPage().SetInstallOperations(&steps);
        // Every status text the page shows is appended in order, including texts the engine sets
        // between hooks.
        wizard.GetCopyAndInstallPage().SetStatusObserver(
            [&run](const VLString& text) { run.statuses.push_back(text.GetString()); });
        EXPECT_TRUE(wizard.Create());
        // The window handle is taken before the watchdog starts, because the watchdog posts its
        // end command to that handle.
        HWND hwnd = wizard.GetHwnd();
        bool done = false;
        // A run that hangs ends with 99 instead of holding the test forever.
        std::thread watchdog([&] {
            // Polls 600 times at 100 ms, so a run still going after about 60 s is ended with
            // result 99.
            for (int i = 0; i < 600 && !done; ++i)
                ::Sleep(100);
            if (!done)
                ::PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(VLWizardPopupWnd::kCommandEnd, 0), 99);
        });
        auto start = std::chrono::steady_clock::now();
        // Run blocks in the wizard's message loop until the wizard ends, either by itself or
        // through the watchdog's message.
        run.result = wizard.Run();
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        done = true;
        // The watchdog is joined before the page is read and before the wizard leaves scope, so it
        // never posts after this point.
        watchdog.join();
        // Page state is read after Run returns, while the wizard object is still alive.
        CCopyAndInstallPpg& page = wizard.GetCopyAndInstallPage();
        run.promoIndex = page.GetPromoIndex();
        run.promosDone = page.ArePromosDone();
        run.finished = page.IsFinished();
        run.progressPos = page.GetProgressPosition();
        run.progressMax = page.GetProgressMaximum();
        run.pictureSize = page.GetPicture().GetPictureSize();
        return run;
    }

    static ToolsModuleFixture s_toolsModule;
};

ToolsModuleFixture CopyPageTest::s_toolsModule;

}  // namespace

// --- rules ----------------------------------------------------------------

TEST(CopyPageRules, PromotionTimingHasAtLeastOnePictureAndOneSecondAndAtMostAMinute)
{
    struct Case {
        int count, total;
        int wantCount, wantTotal, wantPeriod;
    };
    // FromValues raises the count to at least 1 and clamps the total to 1000..60000 ms. The count
    // is then capped so each picture shows for at least 100 ms: 1000000 pictures in 4000 ms become
    // 4000 / 100 = 40. The period is total / count in integer division, so 1000 / 3 = 333.
    const Case cases[] = {
        {0, 0, 1, 1000, 1000},     // both keys missing
        {0, 4000, 1, 4000, 4000},  // one picture for the whole time
        {-2, 500, 1, 1000, 1000},  // below the floors
        {4, 4000, 4, 4000, 1000},  // a change every second
        {3, 1000, 3, 1000, 333},   // integer division
        {1, 999, 1, 1000, 1000},
        {1, 2147483647, 1, 60000, 60000},  // a mistyped value would hold the page for 24 days
        {2, 60001, 2, 60000, 30000},
        {1000000, 4000, 40, 4000, 100},  // no picture shows for less than 100 ms
    };
    for (const Case& c : cases) {
        CPromoTiming t = CPromoTiming::FromValues(c.count, c.total);
        EXPECT_EQ(t.Count, c.wantCount) << c.count << "/" << c.total;
        EXPECT_EQ(t.TotalMilliseconds, c.wantTotal) << c.count << "/" << c.total;
        EXPECT_EQ(t.PeriodMilliseconds(), c.wantPeriod) << c.count << "/" << c.total;
    }
}

TEST(CopyPageRules, FinishingWaitCoversThePicturesStillToCome)
{
    struct Case {
        int count, total, index, want;
    };
    // The expected ticks equal the time of the pictures from index to the last one, divided by 333
    // and plus one. For example, with 4 pictures in 4000 ms at index 2, three periods of 1000 ms
    // remain: 3000 / 333 + 1 = 10.
    const Case cases[] = {
        {1, 1000, 1, 4},   // 1000 / 333 + 1
        {3, 3000, 1, 10},  // all three pictures still to come
        {3, 3000, 3, 4},   // only the last one
        {4, 4000, 2, 10},  // 3000 / 333 + 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCopyAndInstallPpg::FinishingTicks(CPromoTiming::FromValues(c.count, c.total), c.index), c.want)
            << c.count << " " << c.total << " " << c.index;
}

TEST(CopyPageRules, DowngradeSkipOnlyForAnExistingInstallOfTheSameOrANewerVersion)
{
    // The arguments are 64-bit version numbers compared as they stand. high has only the top bit
    // set, which would be negative if the comparison were signed.
    const uint64_t v22 = 0x0016000000010000ull, v21 = 0x0015000000000000ull, high = 0x8000000000000000ull;
    struct Case {
        const char* why;
        bool allow, existing;
        uint64_t installed, packaged;
        bool skip;
    };
    // A skip needs three things: downgrades not allowed, an existing installation, and installed
    // >= packaged compared unsigned. That is why 0 against 0 skips, while an installed 0 against a
    // real packaged version does not.
    const Case cases[] = {
        {"same version reinstalled", false, true, v22, v22, true},
        {"newer installed", false, true, v22, v21, true},
        {"older installed", false, true, v21, v22, false},
        {"downgrade allowed", true, true, v22, v21, false},
        {"no existing installation", false, false, v22, v21, false},
        {"installed program missing (0)", false, true, 0, v22, false},
        {"neither has a version", false, true, 0, 0, true},
        {"compared unsigned", false, true, high, v22, true},
        {"compared unsigned, packaged high", false, true, v22, high, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInstallSequence::IsDowngradeSkip(c.allow, c.existing, c.installed, c.packaged), c.skip) << c.why;
}

TEST(CopyPageRules, PromotionalPictureLanguageFirstPngBeforeJpg)
{
    const std::wstring folder = L"C:\\VLCopyPagePromo\\";
    DeleteTree(folder);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::CreateDirectoryW((folder + L"Setup").c_str(), nullptr);
    for (const wchar_t* name : {L"Promo1 - Deutsch.jpg", L"Promo1 - Deutsch.png", L"Promo1.png",
                                L"Promo2 - Deutsch.jpg", L"Promo2.png", L"Promo3.jpg", L"Promo3.png", L"Promo4.jpg"})
        ASSERT_TRUE(WriteBytes(folder + L"Setup\\" + name, "x"));
    struct Case {
        const wchar_t* language;
        int n;
        const wchar_t* want;
    };
    const Case cases[] = {
        {L"Deutsch", 1, L"Promo1 - Deutsch.png"},
        {L"Deutsch", 2, L"Promo2 - Deutsch.jpg"},  // language before the plain name
        {L"English", 2, L"Promo2.png"},
        {L"Deutsch", 3, L"Promo3.png"},  // png before jpg
        {L"Deutsch", 4, L"Promo4.jpg"},
        {L"Deutsch", 5, L""},  // none: the picture on show stays
        {L"", 1, L"Promo1.png"},
    };
    for (const Case& c : cases) {
        VLString found = CCopyAndInstallPpg::FindPromoPicture(folder.c_str(), c.language, c.n);
        // An empty wanted name stands for an empty result; any other name is expected under
        // <folder>Setup\.
        std::wstring want = *c.want ? folder + L"Setup\\" + c.want : L"";
        EXPECT_EQ(std::wstring(found.GetString()), want) << c.language << " " << c.n;
    }
    DeleteTree(folder);
}

// --- whole runs -----------------------------------------------------------

TEST_F(CopyPageTest, SilentRunWalksTheStepsInOrderAndInstalls)
{
    InstallOptionsData options;
    RecordingSteps steps;
    RunResult run = RunSilent(options, steps);
    // A completed silent run is expected to return 1.
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.finished);

    const std::wstring winampPlugin = kDestination + L"Plugins\\in_test.dll";
    // Each hook records the status text the page set just before calling it. That is why "clean"
    // already sees its own "Cleaning..." text.
    const std::vector<std::wstring> want = {
        L"dependencies|Installing Dependencies",
        L"clean|Cleaning installation directory...",
        L"library|Loading default library and settings...",
        L"migrate|Upgrading from previous version...",
        L"winamp|" + winampPlugin,
        L"plugins|Installing Plugins",
    };
    EXPECT_EQ(steps.events, want);
    // Every status the page showed, including the copy-step texts that come between the migrate
    // and plug-in hooks.
    const std::vector<std::wstring> statuses = {
        L"Cleaning installation directory...",  L"Loading default library and settings...",
        L"Upgrading from previous version...",  L"Installing system files...",
        L"Installing Auralis program files...", L"Registering program files...",
        L"Creating registry settings...",       L"Finalizing installation...",
    };
    EXPECT_EQ(run.statuses, statuses);
    // in_test.dll, VLEffects.dll and the tools module; the core module is not listed.
    EXPECT_EQ(steps.registered, 3);

    // The whole page never takes less than the promotion time, and every
    // picture had its turn.
    EXPECT_GE(run.seconds, 1.5);
    // Index 3 matches PromoCount 3 in Install.xml, meaning every picture was shown.
    EXPECT_EQ(run.promoIndex, 3);
    EXPECT_TRUE(run.promosDone);
    // The bar ends full: its position equals its maximum.
    EXPECT_EQ(run.progressPos, run.progressMax);
    // The last picture shows: 80 x 30 is "Promo3.png".
    EXPECT_EQ(run.pictureSize.cx, 80);
    EXPECT_EQ(run.pictureSize.cy, 30);

    // Files copied from the package's Quenbox folder, plus the files the run adds to the
    // destination.
    for (const wchar_t* file : {L"Auralis.exe", L"VLImage.dll", L"Plugins\\in_test.dll", L"Plugins\\VLEffects.dll",
                                L"Data\\Read Me.txt", L"NuvicoreTools.dll", L"Product.ini", L"License.txt"})
        EXPECT_TRUE(Exists(kDestination + file)) << file;

    // Registered in this process, each once.
    std::vector<StandinJournalEntry> journal = StandinJournalRead(kJournal);
    // Each comparison adds 1 when true, counting the DllRegisterServer calls for each plug-in in
    // the journal.
    int inTest = 0, effects = 0;
    for (const StandinJournalEntry& e : journal) {
        inTest += e.Program == L"in_test.dll" && e.Arguments == L"DllRegisterServer";
        effects += e.Program == L"VLEffects.dll" && e.Arguments == L"DllRegisterServer";
    }
    EXPECT_EQ(inTest, 1);
    EXPECT_EQ(effects, 1);

    // The records of the copy step.
    const std::wstring uninstall = kUninstallKey;
    // The uninstall entry written by the copy step must point at the destination and its
    // uninstaller.
    EXPECT_EQ(ReadRegText(HKEY_LOCAL_MACHINE, uninstall, L"DisplayName"), L"Auralis 22");
    EXPECT_EQ(ReadRegText(HKEY_LOCAL_MACHINE, uninstall, L"InstallLocation"), kDestination);
    EXPECT_EQ(ReadRegText(HKEY_LOCAL_MACHINE, uninstall, L"UninstallString"), kDestination + L"VLMediaUninstall.exe");
    EXPECT_EQ(
        ReadRegText(HKEY_LOCAL_MACHINE, L"Software\\Velmora Labs\\Nuvicore\\Installations\\Auralis 22", L"Version"),
        L"22.0.1");
    EXPECT_EQ(
        ReadRegText(HKEY_CURRENT_USER, std::wstring(kWizardTestSettingsKey) + L"\\Installer", L"Install Directory"),
        kDestination);

    // The product's programs find this installation.
    EXPECT_EQ(std::wstring(VLProcessRecord::Get().GetInstallPath().GetString()), kDestination);
    // The process record answers with the destination both as install path and as program folder.
    EXPECT_EQ(std::wstring(VLProcessRecord::Get().GetProgramFolder().GetString()), kDestination);
}

TEST_F(CopyPageTest, ReinstallOfTheSameVersionCopiesNothingUnlessDowngradeIsAllowed)
{
    struct Case {
        bool allowDowngrade;
        bool copies;
    };
    // Without AllowDowngrade, a second run of the same version is a skip. With it, the run copies
    // again.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.allowDowngrade ? "AllowDowngrade 1" : "AllowDowngrade 0");
        CleanRegistry();
        DeleteTree(kDestination);
        {
            InstallOptionsData first;
            RecordingSteps steps;
            // The first run installs, which turns the second run into an existing install of the
            // same version.
            ASSERT_EQ(RunSilent(first, steps).result, 1);
        }
        // A file of the installation goes missing; only a copy brings it back.
        ASSERT_TRUE(::DeleteFileW((kDestination + L"Data\\Read Me.txt").c_str()));
        ::DeleteFileW(kJournal.c_str());

        InstallOptionsData again;
        // The same options object is passed to the run, which sets ExistingInstall in it. That is
        // what the check below reads.
        again.AllowDowngrade = c.allowDowngrade;
        RecordingSteps steps;
        RunResult run = RunSilent(again, steps);
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(again.ExistingInstall);
        // Read Me.txt comes back only if the copy step ran, so its presence tells whether copying
        // happened.
        EXPECT_EQ(Exists(kDestination + L"Data\\Read Me.txt"), c.copies);
        if (c.copies) {
            // Six events means the full chain ran, from dependencies through plug-ins.
            EXPECT_EQ(steps.events.size(), 6u);
        } else {
            // Dependencies still run; copy and plug-in steps are left out together.
            EXPECT_EQ(steps.events, std::vector<std::wstring>{L"dependencies|Installing Dependencies"});
            // The journal was deleted before this run, so any DllRegisterServer line here would
            // have come from the skipped run.
            std::vector<StandinJournalEntry> journal = StandinJournalRead(kJournal);
            for (const StandinJournalEntry& e : journal)  // nothing registered
                if (e.Arguments == L"DllRegisterServer")
                    ADD_FAILURE() << "journal: " << testing::PrintToString(e.Program + L" " + e.Arguments);
        }
        // The finishing wait still lets every picture have its time.
        EXPECT_GE(run.seconds, 1.5);
        // Even when the copy is skipped, the page keeps waiting until every picture has had its
        // time.
        EXPECT_TRUE(run.promosDone);
    }
}

// A dependency that fails without a cancel would leave the page waiting for
// good: the run ends as failed, and nothing is copied.
TEST_F(CopyPageTest, DependencyThatFailsEndsTheRunAsFailed)
{
    class FailingDependencies : public RecordingSteps {
    public:
        // Returns false without noting anything, so the events list stays empty unless a later
        // hook runs.
        bool InstallDependencies(CInstallContext&, IEngineProgress&, CDependencyRunner&) override { return false; }
    };
    InstallOptionsData options;
    FailingDependencies steps;
    RunResult run = RunSilent(options, steps);
    // A failed dependency ends the run with kExitFatalError rather than 1.
    EXPECT_EQ(run.result, kExitFatalError);
    EXPECT_TRUE(steps.events.empty());  // no copy step ran
    EXPECT_FALSE(Exists(kDestination + L"Auralis.exe"));
}

// --- plug-ins, packages, driver and services (step 2) ----------------------

namespace {

// Three support folders that LayOutSupportFolders fills. Cases choose which of them the step sees.
const std::wstring kSupport1 = kRoot + L"Support\\";
const std::wstring kSupport2 = kRoot + L"Support 2\\";
const std::wstring kSupport3 = kRoot + L"Support 3\\";
const std::wstring kDriverInf = kDestination + L"Drivers\\VelmoraWDMDriver.inf";
// Value names under Properties: the recorded driver state and the shell integration switch.
const wchar_t kDriverValue[] = L"WDM Driver Installed Version";
const wchar_t kShellIntegration[] = L"General - Enable Shell Integration";

// The page's progress sink with every call of the step noted on the way:
// "range n", "pos n" and the status texts.
class RecordingProgress : public IEngineProgress {
public:
    // Holds references only, so the page and both vectors must outlive the recorder.
    RecordingProgress(IEngineProgress& page, std::vector<std::wstring>& calls, std::vector<std::wstring>& statuses)
        : m_page(page),
          m_calls(calls),
          m_statuses(statuses)
    {
    }
    // Records "range low..high", then forwards the call so the page's own bar still moves.
    void SetProgressRange(int low, int high) override
    {
        m_calls.push_back(L"range " + std::to_wstring(low) + L".." + std::to_wstring(high));
        m_page.SetProgressRange(low, high);
    }
    void SetProgressPos(int pos) override
    {
        m_calls.push_back(L"pos " + std::to_wstring(pos));
        m_page.SetProgressPos(pos);
    }
    void PumpMessages() override { m_page.PumpMessages(); }
    // Statuses are recorded before forwarding, in call order. Empty texts are kept too.
    void SetStatusText(const VLString& text) override
    {
        m_statuses.push_back(text.GetString());
        m_page.SetStatusText(text);
    }
    VLString GetStatusText() const override { return m_page.GetStatusText(); }
    void SetHeader(const wchar_t* title, const wchar_t* description) override { m_page.SetHeader(title, description); }
    void SetCancelAllowed(bool allowed) override { m_page.SetCancelAllowed(allowed); }

private:
    IEngineProgress& m_page;
    std::vector<std::wstring>& m_calls;
    std::vector<std::wstring>& m_statuses;
};

// The product's operations; step 2 runs for real in a context a case
// adjusts first (Windows version, media server, portable...), through the
// recording sink.
class PluginStepProbe : public CProductInstallOperations {
public:
    // adjust changes the context before the real step runs, so the step sees the case's settings.
    // Progress goes through the recorder, not straight to the page.
    void InstallPluginsAndServices(CInstallContext& context, IEngineProgress& page) override
    {
        if (adjust)
            adjust(context);
        RecordingProgress recorder(page, progress, statuses);
        CProductInstallOperations::InstallPluginsAndServices(context, recorder);
    }

    std::function<void(CInstallContext&)> adjust;
    std::vector<std::wstring> progress;
    std::vector<std::wstring> statuses;
};

// Builds a package definition with one Data file entry handled by COPY_HELPDIR. The tests expect
// that file to end up in <destination>Help\. url names the package's file or archive, and action
// is written into the Action element.
std::string Package(const std::string& name, const std::string& url, const std::string& action, const std::string& file)
{
    return "<?xml version=\"1.0\"?>\r\n<QBPF version=\"2.0\">\r\n<Package><Name>" + name + "</Name><Version>1.0" +
           "</Version><URL>" + url + "</URL><Action>" + action +
           "</Action><HasActions>1</HasActions></Package>\r\n<Actions><FileEntry><File>" + file +
           "</File><FileType>Data</FileType><Action><Command>COPY_HELPDIR</Command><Param></Param></Action>" +
           "</FileEntry></Actions>\r\n</QBPF>\r\n";
}

// Two support folders with three packages: one at the top of the first, one
// in its sub-folder, and one in the second whose archive is no archive, so
// its install fails. A third folder holds a definition that does not load.
void LayOutSupportFolders()
{
    // Starts each folder fresh, so files from an earlier case or test cannot add packages.
    for (const std::wstring& folder : {kSupport1, kSupport2, kSupport3})
        DeleteTree(folder);
    MakeFolders(kSupport1 + L"Extras\\");
    MakeFolders(kSupport2);
    MakeFolders(kSupport3);
    ASSERT_TRUE(WriteText(kSupport1 + L"Read Me.qbp", Package("Read Me", "readme.txt", "NONE", "readme.txt")));
    ASSERT_TRUE(WriteText(kSupport1 + L"readme.txt", "read me"));
    ASSERT_TRUE(WriteText(kSupport1 + L"Extras\\Notes.qbp", Package("Notes", "notes.txt", "NONE", "notes.txt")));
    ASSERT_TRUE(WriteText(kSupport1 + L"Extras\\notes.txt", "notes"));
    // Uses UNZIPDIR with Broken.zip, a file that is not a real archive, so installing this package
    // fails.
    ASSERT_TRUE(WriteText(kSupport2 + L"Broken.qbp", Package("Broken", "Broken.zip", "UNZIPDIR", "b.txt")));
    ASSERT_TRUE(WriteText(kSupport2 + L"Broken.zip", "PK\x03\x04 not an archive"));
    // The text is not XML, so this definition does not load.
    ASSERT_TRUE(WriteText(kSupport3 + L"Unloadable.qbp", "no definition"));
}

// What step 2 started: the package installer's and the service control's
// journal lines (their starts and their own notes), the destination cut to "<dest>".
std::vector<std::wstring> StepPrograms(const std::vector<StandinJournalEntry>& journal)
{
    // Only the package installer's and service control's lines are kept. Other programs in the
    // journal are ignored.
    std::vector<std::wstring> lines;
    for (const StandinJournalEntry& e : journal) {
        if (e.Program != L"PackageInstaller.exe" && e.Program != L"HovanControl.exe")
            continue;
        std::wstring line = e.Program + L" " + e.Arguments;
        // Replaces every occurrence of the destination. kDestination ends in a backslash, and the
        // replacement puts one back. For example, <destination>Drivers\X.inf becomes
        // <dest>\Drivers\X.inf.
        for (size_t at; (at = line.find(kDestination)) != std::wstring::npos;)
            line.replace(at, kDestination.size(), L"<dest>\\");
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST_F(CopyPageTest, PluginStepInstallsPackagesShellIntegrationAndDriverByTheRules)
{
    // The product's programs the step starts, in the package like the real one.
    ASSERT_TRUE(Copy(Standin(L"PackageInstaller.exe"), kPackage + L"Quenbox\\PackageInstaller.exe"));
    // Copies the sample driver .inf from the source tree into the package, so the copy step places
    // it at kDriverInf.
    ASSERT_TRUE(Copy(FromUnix("VL_SOURCE_DIR", L"\\scripts\\sample-package\\Quenbox\\Drivers\\VelmoraWDMDriver.inf"),
                     kPackage + L"Quenbox\\Drivers\\VelmoraWDMDriver.inf"));
    LayOutSupportFolders();

    const std::wstring install = L"PackageInstaller.exe /InstallWDMDriver <dest>\\Drivers\\VelmoraWDMDriver.inf";
    const std::wstring installed = L"PackageInstaller.exe InstallWDMDriver: installed from '<dest>\\Drivers\\"
                                   L"VelmoraWDMDriver.inf'";
    const std::wstring remove = L"PackageInstaller.exe /RemoveWDMDriver";
    const std::wstring removed = L"PackageInstaller.exe RemoveWDMDriver: removed";
    const std::wstring regDll = L"PackageInstaller.exe /RegDLL Shell Extensions";
    const std::wstring registered = L"PackageInstaller.exe RegDLL: registered 'Shell Extensions'";
    // kSupport1 holds two packages (one in Extras\) and kSupport2 one, three in all.
    // withUnloadable adds the folder whose definition does not load.
    const std::vector<std::wstring> threePackages = {kSupport1, kSupport2};
    const std::vector<std::wstring> withUnloadable = {kSupport1, kSupport2, kSupport3};
    struct Case {
        const char* why;
        std::vector<std::wstring> supportFolders;
        int osVersionCode;
        bool portable, noDriver, mediaServer, shellIntegration, shellExtensionAllowed, infMissing;
        int driverBefore;  // -1: no value
        std::vector<std::wstring> progress;
        std::vector<std::wstring> programs;
        int driverAfter;
    };
    // clang-format off
    const Case cases[] = {
        {"three packages and the driver, on Windows 10", threePackages, 1012, false, false, false, true, true, false,
         -1, {L"range 0..5", L"pos 0", L"range 0..5", L"pos 0", L"pos 1", L"pos 2", L"pos 3", L"pos 4", L"pos 5"},
         {regDll, registered, install, installed}, 1},
        {"driver value already 1: not installed again; the shell extension waits for the restart; a package that "
         "does not load still counts",
         withUnloadable, 1012, false, false, false, true, false, false, 1,
         {L"range 0..5", L"pos 0", L"range 0..6", L"pos 0", L"pos 1", L"pos 2", L"pos 3", L"pos 4", L"pos 5", L"pos 6"},
         {}, 1},
        {"media server: only its service", threePackages, 1012, false, false, true, true, true, false, 1,
         {L"range 0..5", L"pos 0", L"range 0..3", L"pos 0", L"pos 1"},
         {L"HovanControl.exe /Install"}, 1},
        {"Windows XP, not portable: removed on every install", {}, 1006, false, false, false, false, true, false, 1,
         {L"range 0..5", L"pos 0", L"range 0..1", L"pos 0", L"pos 1"},
         {remove, removed}, -1},
        {"no driver wanted: removed", {}, 1012, false, true, false, false, true, false, 1,
         {L"range 0..5", L"pos 0", L"range 0..1", L"pos 0", L"pos 1"},
         {remove, removed}, -1},
        {"portable: neither installed nor removed", {}, 1012, true, false, false, false, true, false, 1,
         {L"range 0..5", L"pos 0", L"range 0..1", L"pos 0", L"pos 1"},
         {}, 1},
        {"unknown Windows version (0): no driver", {}, 0, false, false, false, false, true, false, -1,
         {L"range 0..5", L"pos 0", L"range 0..1", L"pos 0", L"pos 1"},
         {remove, removed}, -1},
        {"the driver's .inf missing: its failure is not recorded as installed", {}, 1012, false, false, false, false,
         true, true, -1,
         {L"range 0..5", L"pos 0", L"range 0..2", L"pos 0", L"pos 1", L"pos 2"},
         {install, L"PackageInstaller.exe InstallWDMDriver: no driver file '<dest>\\Drivers\\VelmoraWDMDriver.inf'"},
         -1},
    };
    // clang-format on
    const std::wstring pluginsKey = std::wstring(kWizardTestSettingsKey) + L"\\Plugins\\System";
    const std::wstring finalizeKey = std::wstring(kWizardTestSettingsKey) + L"\\Installer\\Finalize";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CleanRegistry();
        DeleteTree(kDestination);
        ::DeleteFileW(kJournal.c_str());
        // A negative driverBefore leaves the value unset.
        if (c.driverBefore >= 0)
            SetSetting(HKEY_CURRENT_USER, L"Properties", kDriverValue, static_cast<DWORD>(c.driverBefore));
        SetSetting(HKEY_CURRENT_USER, L"Properties", kShellIntegration, c.shellIntegration ? 1u : 0u);

        PluginStepProbe steps;
        // The lambda runs inside the step, after the copy step has filled the destination. An
        // ASSERT in it returns only from the lambda.
        steps.adjust = [&c](CInstallContext& context) {
            context.SupportFolders.RemoveAll();
            for (const std::wstring& folder : c.supportFolders)
                context.SupportFolders.Add(folder.c_str());
            context.OsVersionCode = c.osVersionCode;
            context.Portable = c.portable;
            context.NoDriver = c.noDriver;
            *context.Deferred.ShellExtRegistrationAllowed = c.shellExtensionAllowed;
            if (c.mediaServer) {
                context.Product.MainProgramFile = L"hovanServer.exe";  // any letter case
                ASSERT_TRUE(Copy(Standin(L"HovanControl.exe"), kDestination + L"HovanControl.exe"));
            }
            if (c.infMissing) {
                // The copy step has already placed the .inf in the destination, so deleting it
                // here affects only the driver install.
                ASSERT_TRUE(::DeleteFileW(kDriverInf.c_str()));
            }
        };
        InstallOptionsData options;
        RunResult run = RunSilent(options, steps);
        EXPECT_EQ(run.result, 1);

        EXPECT_EQ(steps.progress, c.progress);
        EXPECT_EQ(StepPrograms(StandinJournalRead(kJournal)), c.programs);
        // A missing value reads as -1, so a driverAfter of -1 means the value is absent after the
        // step.
        EXPECT_EQ(GetSetting(HKEY_CURRENT_USER, L"Properties", kDriverValue, static_cast<DWORD>(-1)),
                  static_cast<DWORD>(c.driverAfter));

        // Each package that loaded is recorded, the failed one too, which
        // waits in the staging folder (with its archive) for the completion
        // program; the unloadable one is skipped without a trace.
        const bool packages = !c.supportFolders.empty() && !c.mediaServer;
        // Package records are expected only when the case gave support folders and was not the
        // media server case.
        for (const wchar_t* name : {L"Read Me", L"Notes", L"Broken"})
            EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, pluginsKey, name), packages ? L"installed" : L"<missing>")
                << Narrow(name);
        // The unloadable definition leaves no record at all.
        EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, pluginsKey, L"Unloadable"), L"<missing>");
        // The COPY_HELPDIR entries put each package's file into the destination's Help folder.
        EXPECT_EQ(ReadBytes(kDestination + L"Help\\readme.txt"), packages ? "read me" : "<missing>");
        EXPECT_EQ(ReadBytes(kDestination + L"Help\\notes.txt"), packages ? "notes" : "<missing>");
        // The finish page hands the pending-install list on to the completion.
        EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, finalizeKey, L"Install File (0)"),
                  packages ? L"|" + kDestination + L"Setup\\Broken.qbp" : L"<missing>");
        // Only Broken is pending, so a second list entry must not exist.
        EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, finalizeKey, L"Install File (1)"), L"<missing>");
        EXPECT_EQ(ReadBytes(kDestination + L"Setup\\Broken.qbp"),
                  packages ? ReadBytes(kSupport2 + L"Broken.qbp") : std::string("<missing>"));
        // The failed package waits in the destination's Setup folder together with its archive.
        EXPECT_EQ(Exists(kDestination + L"Setup\\Broken.zip"), packages);
        // The completion the finish page scheduled must not run in this prefix.
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                             L"Install Wizard Completion");
    }
}

TEST_F(CopyPageTest, PluginStepStatusTextsFollowThePackagesAndTheDriver)
{
    ASSERT_TRUE(Copy(Standin(L"PackageInstaller.exe"), kPackage + L"Quenbox\\PackageInstaller.exe"));
    LayOutSupportFolders();
    PluginStepProbe steps;
    steps.adjust = [](CInstallContext& context) {
        context.SupportFolders.RemoveAll();
        context.SupportFolders.Add((kSupport1 + L"Extras\\").c_str());
        context.SupportFolders.Add(kSupport2.c_str());
        context.OsVersionCode = 1009;  // Windows 7
    };
    InstallOptionsData options;
    EXPECT_EQ(RunSilent(options, steps).result, 1);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                         L"Install Wizard Completion");
    // After each package and after the driver, the status is cleared to an empty text. The empty
    // entries record those clears.
    const std::vector<std::wstring> want = {
        L"Initializing...",
        L"Installing Auralis Shell Integration",
        L"Installing plug-in 'Notes'",
        L"",
        L"Installing plug-in 'Broken'",
        L"",
        L"Installing WDM driver",
        L"",
    };
    EXPECT_EQ(steps.statuses, want);
}

// The default library and settings through the page with the product's own
// step: a new installation gets them in the user's application data, an
// update does not, and a portable install over it gets them in the
// destination's "Application Data\".
TEST_F(CopyPageTest, DefaultLibraryForANewOrPortableInstallOnly)
{
    class LibrarySteps : public RecordingSteps {
    public:
        // Notes the call first, then runs the product's real library step with the same context
        // and progress.
        void LoadDefaultLibraryAndSettings(CInstallContext& context, IEngineProgress& progress) override
        {
            RecordingSteps::LoadDefaultLibraryAndSettings(context, progress);
            CProductInstallOperations().LoadDefaultLibraryAndSettings(context, progress);
        }
    };
    const std::wstring library = kPackage + L"Library\\";
    MakeFolders(library + L"Settings\\");
    ASSERT_TRUE(WriteBytes(library + L"Main Library.db", "default library"));
    ASSERT_TRUE(WriteBytes(library + L"Settings\\Default.settings", "[Properties]\r\nVisualization=Prism\r\n"));
    ASSERT_TRUE(WriteBytes(library + L"Settings\\TV Shared Settings.ini", "[TV]\r\n"));
    // The tools module imports through the reader module.
    ASSERT_TRUE(VLReaderHost::Get().Load(BuildPath(L"ProductModules\\").c_str()));
    wchar_t appData[MAX_PATH] = {};
    ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
    // The per-user data folder under the user's application data, where a new installation gets
    // its library.
    const std::wstring userData = std::wstring(appData) + L"\\Velmora Labs\\Auralis 22\\";
    const std::wstring portable = kRoot + L"Portable\\";
    const std::wstring properties = std::wstring(kWizardTestSettingsKey) + L"\\Properties";
    DeleteTree(userData);
    DeleteTree(portable);

    {
        InstallOptionsData options;
        options.LibraryFolder = library.c_str();
        LibrarySteps steps;
        ASSERT_EQ(RunSilent(options, steps).result, 1);
        EXPECT_EQ(ReadBytes(userData + L"Library\\Main Library.db"), "default library");
        EXPECT_TRUE(Exists(userData + L"Library\\Clone.flg"));
        EXPECT_FALSE(Exists(userData + L"Library\\Settings"));
        EXPECT_TRUE(Exists(userData + L"Settings\\TV Shared Settings.ini"));
        EXPECT_EQ(ReadRegText(HKEY_CURRENT_USER, properties, L"Visualization"), L"Prism");
    }
    // Clears what the first run wrote, so the update run's checks can only pass if it writes
    // nothing.
    DeleteTree(userData);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, properties.c_str());
    {
        SCOPED_TRACE("update");
        InstallOptionsData options;
        // The same version is installed again, so without this the copy would be skipped and the
        // library step would never be called.
        options.AllowDowngrade = true;  // copied again, library step included
        options.LibraryFolder = library.c_str();
        LibrarySteps steps;
        ASSERT_EQ(RunSilent(options, steps).result, 1);
        EXPECT_TRUE(options.ExistingInstall);
        EXPECT_EQ(steps.events.size(), 6u);
        // Even though the step was called (six events), an update writes no library and no
        // settings.
        EXPECT_FALSE(Exists(userData + L"Library"));
        EXPECT_FALSE(Exists(userData + L"Settings"));
        EXPECT_EQ(ReadRegText(HKEY_CURRENT_USER, properties, L"Visualization"), L"<missing>");
    }
    {
        SCOPED_TRACE("portable over it");
        // Portable installs are offered with feature 173, and only through
        // the pages: the destination page has no default for them.
        const std::string xml = ReadBytes(kPackage + L"Install.xml");
        std::string portableXml = xml;
        // Inserts ";173" before the closing tag, so the features become "191;173".
        const size_t features = portableXml.find("</Features>");
        ASSERT_NE(features, std::string::npos);
        portableXml.insert(features, ";173");
        ASSERT_TRUE(WriteBytes(kPackage + L"Install.xml", portableXml));
        // The module reads Install.xml once, when it loads its product.
        s_toolsModule.Unload();
        ASSERT_TRUE(s_toolsModule.Load(kPackage)) << s_toolsModule.Error();

        InstallOptionsData options;
        options.AllowDowngrade = true;
        options.LibraryFolder = library.c_str();
        LibrarySteps steps;
        int result = 0;
        {
            CWizardServices services(s_toolsModule.Tools(), kPackage.c_str());
            CInstallWizard wizard(services, options);
            wizard.GetCopyAndInstallPage().SetInstallOperations(&steps);
            EXPECT_TRUE(wizard.Create());
            const HWND w = wizard.GetHwnd();
            // Clicks through the pages from another thread while Run pumps messages. The inner
            // lambda lets a failed ASSERT return early, and the end message below is still posted.
            std::thread driver([&] {
                [&] {
                    ASSERT_TRUE(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
                                Click(w, L"Custom") && Click(w, L"Next >") && WaitForButton(w, L"Portable install") &&
                                Click(w, L"Portable install") && Click(w, L"Next >") &&
                                WaitForPage(w, L"Destination Folder"))
                        << Narrow(Header(w));
                    ASSERT_TRUE(TypeFolder(w, portable.c_str()) && Click(w, L"Next >"));
                    EXPECT_TRUE(WaitForPage(w, L"Install Complete", 60000) && Click(w, L"Finish"))
                        << Narrow(Header(w));
                }();
                // Whatever is left running ends with 99.
                ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(VLWizardPopupWnd::kCommandEnd, 0), 99);
            });
            result = wizard.Run();
            driver.join();
        }
        // Puts the original Install.xml back and reloads the module, so later tests see the
        // package without feature 173.
        EXPECT_TRUE(WriteBytes(kPackage + L"Install.xml", xml));
        s_toolsModule.Unload();
        ASSERT_TRUE(s_toolsModule.Load(kPackage)) << s_toolsModule.Error();

        EXPECT_EQ(result, 1);
        // The pages set Portable and ExistingInstall in the shared options object.
        EXPECT_TRUE(options.Portable);
        EXPECT_TRUE(options.ExistingInstall);
        const std::wstring portableData = portable + L"Application Data\\";
        // A portable install gets its library under the destination's Application Data folder and
        // leaves the user's folder empty.
        EXPECT_EQ(ReadBytes(portableData + L"Library\\Main Library.db"), "default library");
        EXPECT_TRUE(Exists(portableData + L"Library\\Clone.flg"));
        EXPECT_TRUE(Exists(portableData + L"Settings\\TV Shared Settings.ini"));
        EXPECT_FALSE(Exists(userData + L"Library"));
        EXPECT_EQ(ReadRegText(HKEY_CURRENT_USER, properties, L"Visualization"), L"Prism");
    }
    // The next run in this process is not portable.
    VLProcessRecord::Get().SetPortable(false);
    // Clears the process record's application data folder along with the portable flag, so the
    // next run uses the default location.
    VLProcessRecord::Get().SetAppDataFolder(L"");
    DeleteTree(library);
    DeleteTree(portable);
}
