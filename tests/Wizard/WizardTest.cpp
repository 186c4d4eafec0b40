// The install wizard in this process with the real product tools module:
// the rules of the first pages as tables, and whole runs through the real
// windows, driven from a second thread as a user would drive them.
#include <gtest/gtest.h>

#include "InstallExitCodes.h"
#include "VLUserMessage.h"

#include <functional>
#include <thread>
#include <vector>

#include "CInstallWizard.h"
#include "CLicensePpg.h"
#include "CSelectPathPpg.h"
#include "CShortcutsPpg.h"
#include "ExistingInstallation.h"
#include "CWizardServices.h"
#include "ToolsModuleFixture.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestText.h"
#include "VLTestPackages.h"
#include "WizardDriver.h"

using namespace vltest;

namespace {

// Package folder shared by the whole suite. It is built in SetUpTestSuite and deleted in
// TearDownTestSuite. The trailing backslash lets file names be appended directly, as in kPackage +
// L"licence-probe.txt".
const std::wstring kPackage = L"C:\\VLWizardTest\\";
// Caption the wizard shows when no countdown is running. The runs compare Caption(w) against it,
// both before and after a countdown.
const wchar_t kTitle[] = L"Auralis 22 - Install Wizard";

// Fixture shared by every TEST_F here. The tools module is loaded once for the suite, while the
// registry is cleaned before each test. `options` is a fresh member per test; Run hands it to the
// wizard, and the test reads the wizard's choices from it after Run returns.
class WizardTest : public ::testing::Test {
protected:
    // Order matters here: the package must exist before the module can be loaded from it. An
    // ASSERT failure stops the suite's setup and reports the module's own error text.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(MakePackage(kPackage, "173;176"));
        ASSERT_TRUE(s_toolsModule.Load(kPackage)) << s_toolsModule.Error();
    }
    // The module was loaded from files inside kPackage, so it is unloaded before that tree is
    // deleted. The registry is cleaned so no settings or uninstall records outlive the suite.
    static void TearDownTestSuite()
    {
        s_toolsModule.Unload();
        CleanRegistry();
        DeleteTree(kPackage);
    }
    // Each test starts with no stored settings or uninstall records left by an earlier test. Tests
    // that need some add them after this point.
    void SetUp() override { CleanRegistry(); }

    // Runs the wizard modally; `script` drives it from another thread with
    // the wizard's window. Whatever the script leaves running is ended with 99.
    int Run(const std::function<void(HWND)>& script)
    {
        // Services are built for each run from the shared tools module and the package folder.
        CWizardServices services(s_toolsModule.Tools(), kPackage);
        // The wizard writes its choices into the fixture's `options`, which is why tests inspect
        // `options` after Run instead of the wizard object.
        CInstallWizard wizard(services, options);
        // EXPECT rather than ASSERT is used because gtest's ASSERT macros only compile in
        // functions that return void, and this one returns int.
        EXPECT_TRUE(wizard.Create());
        HWND hwnd = wizard.GetHwnd();
        // The script runs on a second thread while wizard.Run pumps messages on this one. Once the
        // script returns, the end command carries 99 as its lParam, so a run the script leaves
        // open finishes with 99. Tests where the wizard ends itself, such as a confirmed cancel,
        // expect their own result instead.
        std::thread driver([&] {
            script(hwnd);
            ::PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(VLWizardPopupWnd::kCommandEnd, 0), 99);
        });
        // This call blocks until the wizard ends. The join comes after it because the driver
        // lambda refers by reference to `script` and `hwnd`, which must stay alive until the
        // thread is finished.
        int result = wizard.Run();
        driver.join();
        return result;
    }

    // Licence -> Setup Type (Custom) -> Normal -> Destination page.
    static bool ToDestinationPage(HWND w)
    {
        // Each step either waits for something or clicks, and the && chain stops at the first step
        // that fails. False therefore means the destination page was not reached. The "Portable
        // install" button marks the custom setup page, which keeps the Setup Type header.
        return WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
               Click(w, L"Custom") && Click(w, L"Next >") && WaitForButton(w, L"Portable install") &&
               Click(w, L"Next >") && WaitForPage(w, L"Destination Folder");
    }

    // Options for one run; tests that run the wizard twice reset this to InstallOptionsData()
    // between runs.
    InstallOptionsData options;
    // Static, so the module loaded in SetUpTestSuite is shared by every test and by each Run.
    static ToolsModuleFixture s_toolsModule;
};

ToolsModuleFixture WizardTest::s_toolsModule;

// Message boxes belong to this process, so AnswerBox and NoBox look for them by this id.
const DWORD kPid = ::GetCurrentProcessId();

// The header markup begins with this text.
bool OnPage(const std::wstring& header, const wchar_t* start)
{
    // Prefix test. For example, a header of "<b>Setup Type</b>..." matched against L"<b>Setup
    // Type</b>" is true. An empty start would match any header.
    return wcsncmp(header.c_str(), start, wcslen(start)) == 0;
}

// The copy step has started: its page or one of the pages after it shows.
bool PastDestination(const std::wstring& header)
{
    // Any one of these headers counts, because express and silent runs may move past the copy page
    // before a poll happens to see it.
    for (const wchar_t* title :
         {L"<b>Installing Dependencies</b>", L"<b>Copying Files</b>", L"<b>Installing Plugins</b>",
          L"<b>File Associations</b>", L"<b>Create Shortcuts</b>", L"<b>Install Complete</b>"}) {
        if (OnPage(header, title))
            return true;
    }
    return false;
}

// Polls every 20 ms. It returns false once the timeout passes, or once the wizard window is
// hidden, which is how an ended run shows.
bool WaitForCopyStep(HWND w, DWORD timeoutMs = 15000)
{
    // GetTickCount64 is used so the deadline cannot wrap around as the 32-bit tick count would.
    ULONGLONG until = ::GetTickCount64() + timeoutMs;
    while (!PastDestination(Header(w))) {
        if (::GetTickCount64() > until || !::IsWindowVisible(w))
            return false;
        ::Sleep(20);
    }
    return true;
}

}  // namespace

// --- rules --------------------------------------------------------------

TEST_F(WizardTest, DetectionFindsThisProductsRecordAndTheFamilysLocations)
{
    // One uninstall record to add. A null location is passed on to AddUninstallRecord as it is.
    struct Record {
        const wchar_t* name;
        const wchar_t* publisher;
        const wchar_t* location;
    };
    // `existing` and `key` are the expected ExistingInstall and ExistingUninstallKey; `locations`
    // is the expected PreviousLocations, in that order.
    struct Case {
        const char* why;
        std::vector<Record> records;
        bool existing;
        const wchar_t* key;
        std::vector<std::wstring> locations;
    };
    // Traced cases. In the first, the exact name and publisher mark an own record, so the key is
    // its name and only the other record's folder is listed, with a backslash added. In the
    // second, the upper-case record counts as family, so the key moves to "(1)" and its null
    // location lists as "". In the third, "(1)" is taken, so the key becomes "(2)".
    const Case cases[] = {
        {"own record and a family record",
         {{L"Auralis 22", L"Velmora, Inc.", L"C:\\Program Files\\Velmora Group\\Auralis 22"},
          {L"Auralis 21", L"Velmora Labs, Inc.", L"C:\\Media\\Auralis 21"}},
         true,
         L"Auralis 22",
         {L"C:\\Media\\Auralis 21\\"}},
        {"same name in other case is family, not ours",
         {{L"AURALIS 22", L"velmora, inc.", nullptr}},
         false,
         L"Auralis 22 (1)",
         {L""}},
        {"numbered names already taken",
         {{L"AURALIS 22", L"Velmora, Inc.", nullptr}, {L"Auralis 22 (1)", L"Velmora, Inc.", L"D:\\A"}},
         false,
         L"Auralis 22 (2)",
         {L"", L"D:\\A\\"}},
        {"another publisher is ignored", {{L"Auralis 22", L"Someone Else", L"C:\\X"}}, false, L"Auralis 22", {}},
        {"names outside the family are ignored",
         {{L"Other Auralis 22", L"Velmora, Inc.", L"C:\\Y"}},
         false,
         L"Auralis 22",
         {}},
    };
    // One services object serves every case; the registry is cleaned per case instead.
    CWizardServices services(s_toolsModule.Tools(), kPackage);
    for (const Case& c : cases) {
        CleanRegistry();
        for (const Record& r : c.records)
            AddUninstallRecord(r.name, r.publisher, r.location);
        // Fresh options per case, so no field set by one detection carries into the next.
        InstallOptionsData o;
        DetectExistingInstallation(services, o);
        EXPECT_EQ(o.ExistingInstall, c.existing) << c.why;
        EXPECT_STREQ(o.ExistingUninstallKey.GetString(), c.key) << c.why;
        // ASSERT on the count, so the index loop below never reads past the end of
        // PreviousLocations.
        ASSERT_EQ(o.PreviousLocations.GetCount(), static_cast<int>(c.locations.size())) << c.why;
        for (size_t i = 0; i < c.locations.size(); ++i)
            EXPECT_STREQ(o.PreviousLocations[static_cast<int>(i)].GetString(), c.locations[i].c_str()) << c.why;
    }
}

TEST_F(WizardTest, DefaultFolderTakesTheFirstRuleThatGivesOne)
{
    // With no stored setting the first rule gives the Program Files folder. A stored per-user
    // Install Directory then wins, with a trailing backslash added.
    CWizardServices services(s_toolsModule.Tools(), kPackage);
    InstallOptionsData o;
    EXPECT_STREQ(CSelectPathPpg::ComputeDefaultFolder(services, o).GetString(),
                 L"C:\\Program Files\\Velmora Group\\Auralis 22\\");
    SetSetting(HKEY_CURRENT_USER, L"Installer", L"Install Directory", L"D:\\Last Time");
    EXPECT_STREQ(CSelectPathPpg::ComputeDefaultFolder(services, o).GetString(), L"D:\\Last Time\\");
    // Portable gives an empty default even though the Install Directory setting is still stored.
    o.Portable = true;  // a portable copy has no default
    EXPECT_TRUE(CSelectPathPpg::ComputeDefaultFolder(services, o).IsEmpty());
}

// The shortcut choices a page starts with: an update in custom mode keeps
// what the user had; the Start menu of one version is made only once.
TEST(ShortcutsPage, DefaultChoices)
{
    // Columns are: existing install, portable, express, the stored version (-1 for none), the
    // current version, then the three expected checkbox states. The rows show that a stored 22
    // against a current 22 turns only the Start menu off, while a stored 21 leaves it on.
    struct Case {
        bool existing, portable, express;
        int stored, current;
        bool startMenu, desktop, quickLaunch;
        const char* why;
    } cases[] = {
        {false, false, false, -1, 22, true, true, true, "fresh install, custom"},
        {false, false, false, 22, 22, false, true, true, "this version's Start menu was made before"},
        {false, false, false, 21, 22, true, true, true, "an older version's Start menu"},
        {true, false, false, -1, 22, false, false, false, "update in custom mode: nothing"},
        {true, false, true, -1, 22, true, false, false, "update in express mode: the Start menu"},
        {true, true, false, -1, 22, true, true, true, "portable (the page then makes none)"},
    };
    for (const Case& c : cases) {
        // This is a pure function of its five arguments, so no wizard, window or registry is
        // involved.
        CShortcutsPpg::Defaults d = CShortcutsPpg::DefaultChoices(c.existing, c.portable, c.express, c.stored, c.current);
        EXPECT_EQ(d.startMenu, c.startMenu) << c.why;
        EXPECT_EQ(d.desktop, c.desktop) << c.why;
        EXPECT_EQ(d.quickLaunch, c.quickLaunch) << c.why;
    }
}

TEST_F(WizardTest, DestinationChecksRunInOrder)
{
    // The expected Problem is the first check that fails. For example, a drive root is never
    // reported as a Windows folder or as a previous location.
    struct Case {
        const wchar_t* path;
        CSelectPathPpg::Problem want;
    };
    using P = CSelectPathPpg::Problem;
    // Notes on the cases: "C:\\\\" still counts as a drive root, and the Windows folder matches in
    // any letter case. "WindowsApps" begins with the same letters yet passes. A parent of a
    // previous location is refused, and so is that location itself, in lower case.
    const Case cases[] = {
        {L"", P::Empty},
        {L"C:\\", P::DriveRoot},
        {L"C:\\\\", P::DriveRoot},
        {L"C:\\Windows\\Auralis\\", P::WindowsFolder},
        {L"c:\\windows\\", P::WindowsFolder},
        {L"C:\\WindowsApps\\VLWizardTest\\", P::None},  // not the Windows folder
        {L"C:\\Media\\", P::PreviousLocation},          // a family installation lies below
        {L"c:\\media\\auralis 21\\", P::PreviousLocation},
        {L"C:\\Media\\Auralis 22\\", P::None},
        {L"Auralis\\", P::CannotCreate},                        // only absolute paths are created
        {L"C:\\VLWizardTest\\license.txt\\", P::CannotCreate},  // a file is in the way
    };
    // The previous location is given with a trailing backslash, in the form detection produces.
    VLStringArray previous;
    previous.Add(L"C:\\Media\\Auralis 21\\");
    // The environment uses the real machine, so a path that passes is actually created on disk.
    // That is why this test cleans up at its end.
    CSelectPathPpg::CheckEnvironment environment = CSelectPathPpg::MachineEnvironment(previous);
    // On the test machine the Windows folder is expected in exactly this letter case and with a
    // trailing backslash.
    EXPECT_STREQ(environment.windowsFolder.GetString(), L"C:\\windows\\");
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(CSelectPathPpg::CheckDestination(c.path, environment)), static_cast<int>(c.want))
            << VLString(c.path).ToUtf8();
    // A folder that passes exists afterwards, parents included.
    EXPECT_NE(::GetFileAttributesW(L"C:\\Media\\Auralis 22"), INVALID_FILE_ATTRIBUTES);
    // Removes the folders that passing cases created, together with their parents.
    DeleteTree(L"C:\\Media\\");
    DeleteTree(L"C:\\WindowsApps\\");
}

TEST_F(WizardTest, FreeSpaceCheckNeedsThirtyWholeMegabytesAndSkipsWhatItCannotMeasure)
{
    // `known` is what the measurement reports back. `askedRoot` is the root expected to be passed
    // to it, or empty if it should never be called.
    struct Case {
        const wchar_t* path;
        bool known;
        ULONGLONG free;
        CSelectPathPpg::Problem want;
        const wchar_t* askedRoot;
    };
    using P = CSelectPathPpg::Problem;
    // 30 * MB is 31,457,280 bytes. The rows either side of it show the limit is inclusive: one
    // byte less fails, and exactly that much passes.
    const ULONGLONG MB = 1048576;
    const Case cases[] = {
        {L"S:\\Auralis\\", true, 25 * MB, P::LowDiskSpace, L"S:\\"},  // although the message says 20 MB
        {L"S:\\Auralis\\", true, 30 * MB - 1, P::LowDiskSpace, L"S:\\"},
        {L"S:\\Auralis\\", true, 30 * MB, P::None, L"S:\\"},
        {L"S:\\Auralis\\", false, 0, P::None, L"S:\\"},  // unknown free space passes
        {L"\\\\server\\share\\Auralis\\", true, 1, P::None, L""},  // a network path: no drive, not asked
        {L"\\\\server\\share\\", true, 1, P::None, L""},          // nor the root of a drive
        {L"Auralis\\", true, 1, P::None, L""},  // no drive part: not asked
    };
    for (const Case& c : cases) {
        // `asked` stays empty whenever CheckDestination never calls freeSpace, which is how the
        // rows with an empty askedRoot are proven.
        std::wstring asked;
        CSelectPathPpg::CheckEnvironment environment;
        // Directory creation always succeeds here, so the free-space rule is the only check that
        // can fail on these paths.
        environment.ensureDirectory = [](const VLString&) { return true; };
        // Reports c.free and c.known for whatever root is asked, and records that root so it can
        // be compared afterwards.
        environment.freeSpace = [&](const VLString& root, ULONGLONG& available) {
            asked = root.GetString();
            available = c.free;
            return c.known;
        };
        EXPECT_EQ(static_cast<int>(CSelectPathPpg::CheckDestination(c.path, environment)), static_cast<int>(c.want))
            << VLString(c.path).ToUtf8() << " " << c.free;
        EXPECT_EQ(asked, c.askedRoot) << VLString(c.path).ToUtf8();
    }
}

TEST_F(WizardTest, LicenceTextIsDecodedByItsEncoding)
{
    // The bytes are written to the file unchanged; `want` is the text LoadLicenseText must return
    // for them.
    struct Case {
        std::string bytes;
        const wchar_t* want;
    };
    // The narrow literals are split so that each hex escape ends before the letters "b" and "e",
    // which are themselves hex digits. The UTF-16 rows use a length of 6 because they contain zero
    // bytes, which would end a plain literal early.
    const Case cases[] = {
        {"\xEF\xBB\xBF\xC3\xBC"
         "ber",
         L"\x00FC"
         L"ber"},
        {"\xC3\xBC"
         "ber",
         L"\x00FC"
         L"ber"},                                                  // UTF-8 without a mark
        {std::string("\xFF\xFE\x41\x00\xFC\x00", 6), L"A\x00FC"},  // UTF-16 LE
        {std::string("\xFE\xFF\x00\x41\x00\xFC", 6), L"A\x00FC"},  // UTF-16 BE
        {"\xFC"
         "ber",
         L"\x00FC"
         L"ber"},  // not UTF-8: the ANSI code page
        {"", L""},
    };
    // One probe file is overwritten for every case and deleted after the loop.
    std::wstring path = kPackage + L"licence-probe.txt";
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        EXPECT_STREQ(CLicensePpg::LoadLicenseText(path.c_str()).GetString(), c.want);
    }
    ::DeleteFileW(path.c_str());
    // A missing file yields empty text rather than an error.
    EXPECT_TRUE(CLicensePpg::LoadLicenseText(L"C:\\no\\such\\license.txt").IsEmpty());
}

// --- whole runs through the windows --------------------------------------

TEST_F(WizardTest, PlainRunAcceptCustomNormalAndATypedFolder)
{
    std::wstring caption, defaultFolder, licence;
    bool reached = false;
    // The script reads the caption and the suggested folder on the destination page. It then types
    // a path without a trailing backslash and moves on.
    int result = Run([&](HWND w) {
        if (!ToDestinationPage(w))
            return;
        caption = Caption(w);
        defaultFolder = FolderText(w);
        TypeFolder(w, L"C:\\Media Apps\\Auralis");
        // True only if Next accepted the typed folder and the copy step then started within the
        // timeout.
        reached = Click(w, L"Next >") && WaitForCopyStep(w);
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(reached);
    EXPECT_EQ(caption, kTitle);
    EXPECT_EQ(defaultFolder, L"C:\\Program Files\\Velmora Group\\Auralis 22\\");
    // The wizard stores the typed folder with a trailing backslash added.
    EXPECT_STREQ(options.DestinationFolder.GetString(), L"C:\\Media Apps\\Auralis\\");
    // The folder exists because the destination check created it; it is removed at the end of the
    // test.
    EXPECT_NE(::GetFileAttributesW(L"C:\\Media Apps\\Auralis"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(options.Express);
    EXPECT_FALSE(options.Portable);
    // A custom run leaves Run Auto Install at 0.
    EXPECT_EQ(GetSetting(HKEY_LOCAL_MACHINE, L"Installer", L"Run Auto Install", 7), 0u);
    DeleteTree(L"C:\\Media Apps\\");
}

TEST_F(WizardTest, ExpressSkipsThePagesWhoseDefaultsHold)
{
    // Not clicking Custom leaves the Setup Type page in express mode, so Next goes straight on to
    // the copy step.
    std::wstring licenceHeader;
    bool reached = false;
    int result = Run([&](HWND w) {
        reached = WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
                  Click(w, L"Next >") && WaitForCopyStep(w);
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(options.Express);
    // Express used the default folder, the same one the plain run showed on its destination page.
    EXPECT_STREQ(options.DestinationFolder.GetString(), L"C:\\Program Files\\Velmora Group\\Auralis 22\\");
}

TEST_F(WizardTest, ExpressWithABadDefaultShowsTheDestinationPageAndEndsExpress)
{
    // A drive root stored as the last directory makes the express default fail its check.
    SetSetting(HKEY_CURRENT_USER, L"Installer", L"Install Directory", L"C:\\");
    std::wstring boxText, shownFolder;
    bool boxAnswered = false, shown = false, reached = false;
    int result = Run([&](HWND w) {
        if (!(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
              Click(w, L"Next >")))
            return;
        // The refusal box appears after Next without any further input. Answering it brings up the
        // destination page with the refused value still in its field.
        boxAnswered = AnswerBox(kPid, L"Invalid Destination Folder", L"OK", &boxText);
        shown = WaitForPage(w, L"Destination Folder");
        shownFolder = FolderText(w);
        TypeFolder(w, L"C:\\Media Apps\\Express");
        reached = Click(w, L"Next >") && WaitForCopyStep(w);
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(boxAnswered);
    EXPECT_EQ(boxText,
              L"Auralis can not be installed to the root of a drive.\r\n\r\nPlease enter a new destination folder.");
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownFolder, L"C:\\");
    EXPECT_TRUE(reached);
    EXPECT_FALSE(options.Express);
    DeleteTree(L"C:\\Media Apps\\");
}

// A machine-wide Run Auto Install of 1 makes a countdown run in the caption. When it reaches the
// end it presses Next on its own.
TEST_F(WizardTest, CountdownRunsInTheCaptionAndEndsInNext)
{
    SetSetting(HKEY_LOCAL_MACHINE, L"Installer", L"Run Auto Install", 1);
    std::vector<std::wstring> captions;
    bool reached = false;
    std::wstring finalCaption;
    int result = Run([&](HWND w) {
        // Records each caption until a post-destination header appears or 45 s pass. Seeing 30, 12
        // and 2 means the count went down in seconds, and was not only set once.
        reached = WatchCaptions(w, 45000, PastDestination, captions);
        finalCaption = Caption(w);
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(options.Express);
    EXPECT_TRUE(options.AutoInstall);
    auto seen = [&](const std::wstring& c) { return std::find(captions.begin(), captions.end(), c) != captions.end(); };
    EXPECT_TRUE(seen(L"Auralis 22 - Install Wizard (Auto Install in 30 seconds)"));
    EXPECT_TRUE(seen(L"Auralis 22 - Install Wizard (Auto Install in 12 seconds)"));
    EXPECT_TRUE(seen(L"Auralis 22 - Install Wizard (Auto Install in 2 seconds)"));
    EXPECT_EQ(finalCaption, kTitle);
}

// The stored preference starts the countdown; this test checks that accepting the licence stops it
// for good.
TEST_F(WizardTest, AcceptDuringTheCountdownStopsIt)
{
    SetSetting(HKEY_LOCAL_MACHINE, L"Installer", L"Run Auto Install", 1);
    std::wstring counting, afterAccept, afterWait, backOnLicence;
    bool checkBoxChecked = false;
    int result = Run([&](HWND w) {
        if (!WaitForPage(w, L"Welcome"))
            return;
        // Waits up to 100 x 50 ms, which is 5 s, for the countdown to appear in the caption.
        for (int i = 0; i < 100 && Caption(w).find(L"Auto Install in") == std::wstring::npos; ++i)
            ::Sleep(50);
        counting = Caption(w);
        if (!(Click(w, L"Accept") && WaitForPage(w, L"Setup Type")))
            return;
        afterAccept = Caption(w);
        // The checkbox for next time reflects the stored preference of 1.
        HWND check = FindButton(w, L"Next time use Auto Install after 30 second timeout.");
        checkBoxChecked = check && ::SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
        ::Sleep(1500);
        // After 1.5 s the caption is read only if the page has not changed. "moved" makes the
        // comparison below fail if the countdown had pressed Next anyway.
        afterWait = OnPage(Header(w), L"<b>Setup Type</b>") ? Caption(w) : L"moved";
        Click(w, L"< Back");
        if (WaitForPage(w, L"Welcome"))
            backOnLicence = Caption(w);
    });
    EXPECT_EQ(result, 99);
    EXPECT_NE(counting.find(L"(Auto Install in"), std::wstring::npos);
    EXPECT_EQ(afterAccept, kTitle);
    EXPECT_EQ(afterWait, kTitle);
    EXPECT_EQ(backOnLicence, kTitle);  // no stale count on the licence page
    EXPECT_TRUE(checkBoxChecked);      // the stored preference shows
    EXPECT_FALSE(options.AutoInstall);
}

// Checking the box on the Setup Type page and leaving with Next in custom mode stores the
// preference at machine level.
TEST_F(WizardTest, CustomWithTheBoxCheckedStoresTheAutoInstallPreference)
{
    bool reached = false;
    int result = Run([&](HWND w) {
        reached = WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
                  Click(w, L"Custom") && Click(w, L"Next time use Auto Install after 30 second timeout.") &&
                  Click(w, L"Next >") && WaitForButton(w, L"Portable install");
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(reached);
    EXPECT_EQ(GetSetting(HKEY_LOCAL_MACHINE, L"Installer", L"Run Auto Install", 0), 1u);
    EXPECT_FALSE(options.Express);
}

TEST_F(WizardTest, SilentAndUpgradeRunsAdvanceByThemselves)
{
    // A stored countdown preference never shows in these runs.
    SetSetting(HKEY_LOCAL_MACHINE, L"Installer", L"Run Auto Install", 1);
    // Pass 0 runs as a silent install and pass 1 as an upgrade. `options` is reset each time
    // because Run hands the same member to the wizard.
    for (int upgrade = 0; upgrade < 2; ++upgrade) {
        options = InstallOptionsData();
        (upgrade ? options.Upgrade : options.Silent) = true;
        std::vector<std::wstring> headers, captions;
        bool reached = false;
        int result = Run([&](HWND w) {
            ULONGLONG until = ::GetTickCount64() + 10000;
            // Polls for up to 10 s, stopping once the copy step is seen. It also stops once the
            // window is hidden, but only after more than one header has been seen, so the hidden
            // state before the window first shows does not end the watch.
            while (::GetTickCount64() < until && !reached && !(headers.size() > 1 && !::IsWindowVisible(w))) {
                // Only changes of header are kept, while every caption is kept so any countdown
                // text in it would be caught.
                std::wstring h = Header(w);
                if (headers.empty() || headers.back() != h)
                    headers.push_back(h);
                captions.push_back(Caption(w));
                reached = PastDestination(h);
                ::Sleep(20);
            }
        });
        // A silent run may finish before the copy page is seen (result 1).
        EXPECT_TRUE(result == 99 || result == 1) << upgrade << " " << result;
        EXPECT_TRUE(reached || result == 1) << upgrade;
        // Only the upgrade run turns express on, and neither run takes over the stored
        // auto-install preference.
        EXPECT_EQ(options.Express, upgrade == 1) << upgrade;
        EXPECT_FALSE(options.AutoInstall) << upgrade;
        EXPECT_STREQ(options.DestinationFolder.GetString(), L"C:\\Program Files\\Velmora Group\\Auralis 22\\");
        // No Setup Type or Destination Folder header may ever appear; these runs move straight
        // from Welcome to the copy step.
        for (const std::wstring& h : headers)
            EXPECT_TRUE(h.empty() ||  // read before the window was shown
                        OnPage(h, L"<b>Welcome</b>") || PastDestination(h))
                << VLString(h.c_str()).ToUtf8();
        for (const std::wstring& c : captions)
            EXPECT_EQ(c.find(L"Auto Install in"), std::wstring::npos);
    }
}

TEST_F(WizardTest, EscapeOnTheDestinationPageAsksNoThenAltF4Yes)
{
    std::wstring question;
    bool no = false, stayed = false, yes = false;
    int result = Run([&](HWND w) {
        if (!ToDestinationPage(w))
            return;
        // Escape on the page asks for confirmation. Answering No must keep the wizard on the same
        // page.
        PressKey(w, VK_ESCAPE);
        no = AnswerBox(kPid, L"Confirm Cancellation", L"No", &question);
        ::Sleep(300);
        stayed = OnPage(Header(w), L"<b>Destination Folder</b>") && ::IsWindowVisible(w);
        ::PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        yes = AnswerBox(kPid, L"Confirm Cancellation", L"Yes");
        ::Sleep(300);
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(no);
    EXPECT_EQ(question, L"Are you sure you want to cancel Auralis 22 installation?");
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(yes);
}

TEST_F(WizardTest, AfterTheCopyStepHasStartedCancelIsUnavailable)
{
    std::wstring text;
    bool answered = false, stayed = false, cancelDisabled = false;
    // No result of its own: the driver's end command gives 99, since cancelling is refused here.
    int result = Run([&](HWND w) {
        // Express: the copy step runs, then the file association page shows.
        if (!(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
              Click(w, L"Next >") && WaitForPage(w, L"File Associations", 30000)))
            return;
        // Cancel is disabled, yet Escape still reaches the close request, which answers with an
        // explanation instead of ending the run.
        cancelDisabled = !IsEnabled(FindButton(w, L"Cancel"));
        PressKey(w, VK_ESCAPE);
        answered = AnswerBox(kPid, L"Cancel Unavailable", L"OK", &text);
        ::Sleep(300);
        stayed = ::IsWindowVisible(w) && OnPage(Header(w), L"<b>File Associations</b>");
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(cancelDisabled);
    EXPECT_TRUE(answered);
    EXPECT_EQ(text, L"Auralis 22 installation can no longer be canceled.\r\n\r\nOnce installation has completed, you "
                    L"can uninstall using Control Panel > Add or Remove Programs.");
    EXPECT_TRUE(stayed);
}

TEST_F(WizardTest, DoubleClickOnNextMovesOnePage)
{
    bool onCustomPage = false;
    int result = Run([&](HWND w) {
        if (!(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
              Click(w, L"Custom")))
            return;
        // Both clicks are posted, so they sit in the queue back to back, as a fast double click
        // would. After 800 ms the wizard must be only one page on, at the custom setup page.
        HWND next = FindButton(w, L"Next >");
        ::PostMessageW(next, BM_CLICK, 0, 0);
        ::PostMessageW(next, BM_CLICK, 0, 0);
        ::Sleep(800);
        onCustomPage = FindButton(w, L"Portable install") != nullptr && OnPage(Header(w), L"<b>Setup Type</b>");
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(onCustomPage);
}

TEST_F(WizardTest, EachDestinationCheckShowsItsBoxAndKeepsThePage)
{
    // A family record at C:\Media\Auralis 21 makes typing C:\Media a previous-location case.
    AddUninstallRecord(L"Auralis 21", L"Velmora, Inc.", L"C:\\Media\\Auralis 21");
    struct Case {
        const wchar_t* typed;
        const wchar_t* caption;
        const wchar_t* text;
    };
    // One row per refusal, in the check order. The last row uses a relative path, which cannot be
    // created and so gets an Error box instead of the invalid-folder box.
    const Case cases[] = {
        {L"", L"Invalid Destination Folder",
         L"Auralis can not be installed to an empty folder.\r\n\r\nPlease enter a new destination folder."},
        {L"C:\\", L"Invalid Destination Folder",
         L"Auralis can not be installed to the root of a drive.\r\n\r\nPlease enter a new destination folder."},
        {L"C:\\Windows\\Auralis", L"Invalid Destination Folder",
         L"Auralis can not be installed in the Windows folder.\r\n\r\nPlease enter a new destination folder."},
        {L"C:\\Media", L"Invalid Destination Folder",
         L"Auralis can not be installed where a pre-existing program is installed.\r\n\r\n"
         L"Please enter a new destination folder."},
        {L"Auralis", L"Error", L"Failed to create Auralis directory."},
    };
    std::vector<std::wstring> texts;
    std::vector<bool> stayed;
    bool reachedBackLicence = false;
    int result = Run([&](HWND w) {
        if (!ToDestinationPage(w))
            return;
        for (const Case& c : cases) {
            TypeFolder(w, c.typed);
            Click(w, L"Next >");
            std::wstring text;
            // A missing box is recorded with a "no box: " prefix, so the comparison with the
            // expected text fails and shows what was found.
            texts.push_back(AnswerBox(kPid, c.caption, L"OK", &text) ? text : L"no box: " + text);
            ::Sleep(300);
            // After each refusal the page must still be the destination page, so the next row
            // types into the same field.
            stayed.push_back(OnPage(Header(w), L"<b>Destination Folder</b>"));
        }
        // Leaving with Back does not validate.
        TypeFolder(w, L"C:\\");
        ::Sleep(400);
        reachedBackLicence = Click(w, L"< Back") && WaitForButton(w, L"Portable install") && NoBox(kPid);
    });
    EXPECT_EQ(result, 99);
    ASSERT_EQ(texts.size(), std::size(cases));
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], cases[i].text) << i;
        EXPECT_TRUE(stayed[i]) << i;
    }
    EXPECT_TRUE(reachedBackLicence);
}

TEST_F(WizardTest, ExistingInstallationSkipsTheDestinationPageUnlessPortable)
{
    // The product's own record makes this an existing installation, so a non-portable custom run
    // goes from the custom page straight to the copy step.
    AddUninstallRecord(L"Auralis 22", L"Velmora, Inc.", L"C:\\Program Files\\Velmora Group\\Auralis 22");
    bool skipped = false;
    int result = Run([&](HWND w) {
        skipped = WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
                  Click(w, L"Custom") && Click(w, L"Next >") && WaitForButton(w, L"Portable install") &&
                  Click(w, L"Next >") && WaitForCopyStep(w);
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(options.ExistingInstall);
    EXPECT_STREQ(options.ExistingUninstallKey.GetString(), L"Auralis 22");
    EXPECT_FALSE(options.DestinationFolder.IsEmpty());

    // Portable: the page shows, with no default; Next on the empty field is refused.
    options = InstallOptionsData();
    // The record is added again for the second run, so the portable run also sees an existing
    // installation.
    AddUninstallRecord(L"Auralis 22", L"Velmora, Inc.", L"C:\\Program Files\\Velmora Group\\Auralis 22");
    std::wstring field = L"unread", box;
    bool answered = false;
    result = Run([&](HWND w) {
        if (!(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
              Click(w, L"Custom") && Click(w, L"Next >") && WaitForButton(w, L"Portable install") &&
              Click(w, L"Portable install") && Click(w, L"Next >") && WaitForPage(w, L"Destination Folder")))
            return;
        // A portable install gets no default, even for an existing installation, so the field is
        // empty and Next is refused.
        field = FolderText(w);
        Click(w, L"Next >");
        answered = AnswerBox(kPid, L"Invalid Destination Folder", L"OK", &box);
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(options.Portable);
    EXPECT_EQ(field, L"");
    EXPECT_TRUE(answered);
    EXPECT_EQ(box, L"Auralis can not be installed to an empty folder.\r\n\r\nPlease enter a new destination folder.");
}

// Silent: nobody could correct a refused default, so the destination page is
// not shown at all; the run ends as failed (1603) and no box waits.
TEST_F(WizardTest, RefusedDefaultEndsASilentRunWithoutShowingThePage)
{
    // A silent run with a stored drive root as the last directory means the default folder is
    // refused.
    options.Silent = true;
    SetSetting(HKEY_CURRENT_USER, L"Installer", L"Install Directory", L"C:\\");
    // Unattended mode is switched on for the run and switched off right after it, so later tests
    // can still show boxes.
    VLUserMessage::SetUnattended(true);
    bool box = false, shown = false;
    int result = Run([&](HWND w) {
        // Samples for about 1 s, 40 times at 25 ms each, and keeps any box or destination header
        // seen at any moment.
        for (int i = 0; i < 40; ++i) {
            box |= !NoBox(kPid);
            shown |= Header(w).find(L"Destination Folder") != std::wstring::npos;
            ::Sleep(25);
        }
    });
    VLUserMessage::SetUnattended(false);
    EXPECT_EQ(result, kExitFatalError);
    EXPECT_FALSE(box);
    EXPECT_FALSE(shown);
}

// An upgrade run skips the setup-type pages; the bad default makes the
// destination page show and ends express mode, so Back reaches the custom
// setup page, which skipped only because of express mode.
TEST_F(WizardTest, BackFromAShownDestinationPageAfterTheExpressDefaultFailed)
{
    // Upgrade plus a refused default: the box appears without any clicks, then the destination
    // page shows.
    options.Upgrade = true;
    SetSetting(HKEY_CURRENT_USER, L"Installer", L"Install Directory", L"C:\\");
    bool shown = false, backOnCustom = false;
    int result = Run([&](HWND w) {
        if (!AnswerBox(kPid, L"Invalid Destination Folder", L"OK"))
            return;
        shown = WaitForPage(w, L"Destination Folder");
        // Back goes to the Setup Type page with the Portable install button present, that is, to
        // the custom setup page.
        backOnCustom = Click(w, L"< Back") && WaitForPage(w, L"Setup Type") && FindButton(w, L"Portable install");
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(backOnCustom);
}

TEST_F(WizardTest, LeavingTheSetupTypePageAgainResetsPortable)
{
    bool back = false;
    // portableAfterReturn starts as true, so the test fails if the script never reaches the line
    // that reads it.
    bool portableAfterCustom = false, portableAfterReturn = true;
    int result = Run([&](HWND w) {
        if (!(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
              Click(w, L"Custom") && Click(w, L"Next >") && WaitForButton(w, L"Portable install") &&
              Click(w, L"Portable install") && Click(w, L"Next >") && WaitForPage(w, L"Destination Folder")))
            return;
        portableAfterCustom = options.Portable;
        // Back twice reaches the Setup Type page, where the Express button shows. Next then
        // returns to the custom page, and Portable must already be off again.
        back = Click(w, L"< Back") && WaitForButton(w, L"Portable install") && Click(w, L"< Back") &&
               WaitForButton(w, L"Express") && Click(w, L"Next >") && WaitForButton(w, L"Portable install");
        portableAfterReturn = options.Portable;  // the custom page has not been left again yet
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(back);
    EXPECT_TRUE(portableAfterCustom);
    EXPECT_FALSE(portableAfterReturn);
}

TEST_F(WizardTest, EscapeInTheLicenceTextAsksAndKeepsThePage)
{
    // The multi-line text box turns Escape into WM_CLOSE to its parent, the
    // page; that must reach the close request, not destroy the page.
    std::wstring caption;
    bool answered = false, pageAlive = false;
    int result = Run([&](HWND w) {
        if (!WaitForPage(w, L"Welcome"))
            return;
        HWND box = nullptr;
        // Walks the frame's direct children of the page class and takes the Edit of the first
        // visible page. That is the licence text on the Welcome page.
        for (HWND h = ::FindWindowExW(w, nullptr, L"VLWizardPageWnd", nullptr); h && !box;
             h = ::FindWindowExW(w, h, L"VLWizardPageWnd", nullptr))
            box = ::IsWindowVisible(h) ? ::FindWindowExW(h, nullptr, L"Edit", nullptr) : nullptr;
        if (!box)
            return;
        ::PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
        answered = AnswerBox(kPid, L"Confirm Cancellation", L"No");
        ::Sleep(300);
        // The text box still exists and is visible, so the Escape was answered without destroying
        // the page.
        pageAlive = ::IsWindow(box) && ::IsWindowVisible(box) && OnPage(Header(w), L"<b>Welcome</b>");
    });
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(pageAlive);
}

// --- DPI changes ------------------------------------------------------------

namespace {

// Every window of the wizard, where it is (in the frame's client area) and
// the height of its font (0: none).
struct WindowPlace {
    // `rect` is in the frame's client coordinates. `fontHeight` is the lfHeight of the window's
    // font, which is negative for a character height, and 0 when the window has no font.
    HWND hwnd = nullptr;
    RECT rect{};
    LONG fontHeight = 0;
};
// `frame` is in screen coordinates, `iconWidth` is the width of the big icon, and `windows` keeps
// EnumChildWindows order, so two snapshots pair up by index.
struct WizardPlaces {
    RECT frame{};
    int iconWidth = 0;
    std::vector<WindowPlace> windows;
};

WizardPlaces TakePlaces(HWND w)
{
    WizardPlaces places;
    ::GetWindowRect(w, &places.frame);
    // GetIconInfo creates copies of the icon's bitmaps, and the caller must delete them. The width
    // comes from the colour bitmap, or from the mask when there is none.
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(w, WM_GETICON, ICON_BIG, 0));
    ICONINFO info{};
    if (icon && ::GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        if (::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap))
            places.iconWidth = bitmap.bmWidth;
        for (HBITMAP b : {info.hbmColor, info.hbmMask}) {
            if (b)
                ::DeleteObject(b);
        }
    }
    // The callback is a lambda without captures, converted to a function pointer. The frame handle
    // and the output are therefore passed through the LPARAM as a pair.
    std::pair<HWND, WizardPlaces*> context(w, &places);
    ::EnumChildWindows(
        w,
        [](HWND child, LPARAM lParam) -> BOOL {
            auto* p = reinterpret_cast<std::pair<HWND, WizardPlaces*>*>(lParam);
            WindowPlace place;
            place.hwnd = child;
            ::GetWindowRect(child, &place.rect);
            ::MapWindowPoints(HWND_DESKTOP, p->first, reinterpret_cast<POINT*>(&place.rect), 2);
            LOGFONTW font{};
            // A window with no font returns null, which leaves fontHeight at 0.
            if (HGDIOBJ f = reinterpret_cast<HGDIOBJ>(::SendMessageW(child, WM_GETFONT, 0, 0));
                f && ::GetObjectW(f, sizeof font, &font))
                place.fontHeight = font.lfHeight;
            p->second->windows.push_back(place);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&context));
    return places;
}

// The rectangle the system suggests: the client area scaled, the frame
// around it (Wine draws frames the same at every DPI).
RECT SuggestedFrame(HWND w, int dpi, int from)
{
    // Keeps the top-left corner, scales the client size by dpi/from, and adds the frame border
    // unchanged. For example, a 500 x 400 client going from 96 to 144 becomes 750 x 600 plus the
    // border.
    RECT frame{}, client{};
    ::GetWindowRect(w, &frame);
    ::GetClientRect(w, &client);
    const int frameWidth = (frame.right - frame.left) - client.right;
    const int frameHeight = (frame.bottom - frame.top) - client.bottom;
    return RECT{frame.left, frame.top, frame.left + ::MulDiv(client.right, dpi, from) + frameWidth,
                frame.top + ::MulDiv(client.bottom, dpi, from) + frameHeight};
}

}  // namespace

TEST_F(WizardTest, DpiChangeLaysEverythingOutAgainAndComesBackExactly)
{
    // The pages met so far (licence, both setup types, destination) exist,
    // shown or hidden; a change of DPI must reach every one of them.
    // The icon file has 16, 32 and 48 pixel images.
    const std::wstring icon = kPackage + L"Application.ico";
    // The icon file is copied into the package as Application.ico before the run starts.
    const std::wstring source = FromUnix("VL_SOURCE_DIR", L"\\Install\\App\\Setup\\Setup.ico");
    ASSERT_TRUE(::CopyFileW(source.c_str(), icon.c_str(), FALSE));
    WizardPlaces at96, at144, back;
    RECT suggested144{};
    bool reached = false;
    int result = Run([&](HWND w) {
        if (!ToDestinationPage(w))
            return;
        reached = true;
        at96 = TakePlaces(w);
        suggested144 = SuggestedFrame(w, 144, 96);
        ::SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested144));
        at144 = TakePlaces(w);
        // Going back to 96 DPI suggests the original frame, so the frame should return to its
        // first rectangle.
        RECT suggested96 = at96.frame;
        ::SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested96));
        back = TakePlaces(w);
    });
    ::DeleteFileW(icon.c_str());
    EXPECT_EQ(result, 99);
    ASSERT_TRUE(reached);
    // Equal counts mean the change created and destroyed no windows. The loop below also asserts
    // that each index holds the same window.
    ASSERT_EQ(at96.windows.size(), at144.windows.size());
    ASSERT_EQ(at96.windows.size(), back.windows.size());
    ASSERT_GT(at96.windows.size(), 20u);  // frame, buttons and four pages of controls

    // The frame takes the suggested rectangle, and its icon the new size.
    EXPECT_TRUE(::EqualRect(&at144.frame, &suggested144));
    // The big icon goes from 32 to 48 pixels, the same factor of 1.5 as 96 to 144 DPI.
    EXPECT_EQ(at96.iconWidth, 32);
    EXPECT_EQ(at144.iconWidth, 48);

    // A 9-point font gives -12 at 96 DPI and -18 at 144 DPI.
    const LONG font96 = -::MulDiv(9, 96, 72), font144 = -::MulDiv(9, 144, 72);
    int scaledFonts = 0;
    for (size_t i = 0; i < at96.windows.size(); ++i) {
        const WindowPlace& a = at96.windows[i];
        const WindowPlace& b = at144.windows[i];
        const WindowPlace& c = back.windows[i];
        ASSERT_EQ(a.hwnd, b.hwnd);
        ASSERT_EQ(a.hwnd, c.hwnd);
        wchar_t className[64] = {};
        ::GetClassNameW(a.hwnd, className, 64);
        const std::wstring label = std::wstring(className) + L" \"" + WindowText(a.hwnd) + L"\"";
        // Back at 96 DPI everything is where it was, in the same font.
        EXPECT_TRUE(::EqualRect(&a.rect, &c.rect)) << label;
        EXPECT_EQ(a.fontHeight, c.fontHeight) << label;
        // At 144 DPI the toolkit's fonts are the 144 DPI ones...
        if (a.fontHeight == font96) {
            EXPECT_EQ(b.fontHeight, font144) << label;
            ++scaledFonts;
        }
        // ... and every window is laid out half as large again: exactly where
        // a place is made of layout units, within a few pixels where it
        // follows the measured height of wrapped text.
        const LONG want[4] = {a.rect.left * 3 / 2, a.rect.top * 3 / 2, a.rect.right * 3 / 2, a.rect.bottom * 3 / 2};
        const LONG got[4] = {b.rect.left, b.rect.top, b.rect.right, b.rect.bottom};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], want[k], 3) << label << " edge " << k;
    }
    // More than ten windows used the 9-point font and were checked at 144 DPI.
    EXPECT_GT(scaledFonts, 10);
}
