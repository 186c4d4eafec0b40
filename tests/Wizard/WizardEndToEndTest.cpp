// Setup.exe itself, started from a package and driven through its windows
// by this second process as a user would: clicks, typing, keys, boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstallExitCodes.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"
#include "WizardDriver.h"

using namespace vltest;

namespace {

const std::wstring kPackage = L"C:\\VLWizardEndToEnd\\";
const wchar_t kTitle[] = L"Auralis 22 - Install Wizard";
// Ends with a backslash like kPackage. SetUp deletes this folder before each test, so a run that
// installs without a typed folder must create it again.
const wchar_t kDefaultFolder[] = L"C:\\Program Files\\Velmora Group\\Auralis 22\\";

// Matches by prefix: the page title in bold tags, so "Welcome" must start the header as
// "<b>Welcome</b>". A description line after it is ignored.
bool OnPage(const std::wstring& header, const wchar_t* title)
{
    std::wstring start = std::wstring(L"<b>") + title + L"</b>";
    // When the header is shorter than the prefix, compare returns nonzero, so an empty header is
    // never on any page.
    return header.compare(0, start.size(), start) == 0;
}

// True for every page from the dependency step onwards. Used both as a polling condition and as
// the predicate WatchCaptions stops on.
bool PastDestination(const std::wstring& header)
{
    for (const wchar_t* title : {L"Installing Dependencies", L"Copying Files", L"Installing Plugins",
                                 L"Create Shortcuts", L"Install Complete"}) {
        if (OnPage(header, title))
            return true;
    }
    return false;
}

class WizardEndToEnd : public ::testing::Test {
protected:
    // The package is built once for every test in the suite. Each test then only clears settings
    // and the default folder.
    static void SetUpTestSuite()
    {
        // Feature 173 (portable offered); no file association page.
        ASSERT_TRUE(MakePackage(kPackage, "173"));
        // FALSE as the last argument lets a copy left from an earlier run be overwritten.
        ASSERT_TRUE(
            ::CopyFileW(BuildPath(L"Install\\App\\Setup.exe").c_str(), (kPackage + L"Setup.exe").c_str(), FALSE));
    }
    static void TearDownTestSuite()
    {
        CleanRegistry();
        DeleteTree(kPackage);
    }
    // Each test starts as a first install: no saved settings and nothing in the default folder.
    void SetUp() override
    {
        CleanRegistry();
        DeleteTree(kDefaultFolder);
    }
    void TearDown() override
    {
        // A test that stopped early can leave Setup.exe running. Killing it here means the next
        // test starts without it.
        if (process.IsRunning())
            process.Kill();
    }

    // Starts Setup.exe and returns its wizard window (null on failure).
    HWND Start(const wchar_t* arguments = L"")
    {
        // Callers ASSERT on a null result, so the failure message is written here, with the error
        // from the failed start.
        if (!process.Start(kPackage + L"Setup.exe", arguments)) {
            ADD_FAILURE() << "Setup.exe did not start, error " << ::GetLastError();
            return nullptr;
        }
        HWND w = WaitForWizard(process.Id(), 20000);
        // ExitCode(0) does not wait; it gives the sentinel 0xFFFFFFFE while the process is still
        // running.
        if (w == nullptr)
            ADD_FAILURE() << "no wizard window; Setup.exe " << (process.IsRunning() ? "still running" : "ended")
                          << ", exit code " << ExitCode(0);
        return w;
    }
    // Distinct sentinels: 0xFFFFFFFE when the wait times out, and 0xFFFFFFFF if Wait succeeds
    // without writing the code. CancelFromPage adds 0xFFFFFFFD.
    DWORD ExitCode(DWORD timeoutMs = 60000)
    {
        DWORD code = 0xFFFFFFFF;
        if (!process.Wait(timeoutMs, code))
            return 0xFFFFFFFE;
        return code;
    }
    // Welcome, Accept, Setup Type, Custom, Next, then the portable choice and Next again. The &&
    // chain stops at the first step that fails.
    bool ToDestinationPage(HWND w)
    {
        if (!(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
              Click(w, L"Custom") && Click(w, L"Next >")))
            return false;
        // Waiting for the portable choice button keeps the second Next click from landing on the
        // setup-type page. Its result is not checked; the final WaitForPage catches a page that
        // never came.
        WaitForButton(w, L"Portable install");
        return Click(w, L"Next >") && WaitForPage(w, L"Destination Folder");
    }
    bool WaitForCopyStep(HWND w, DWORD timeoutMs = 30000)
    {
        // GetTickCount64 does not wrap, so the deadline comparison holds on long-running machines.
        ULONGLONG until = ::GetTickCount64() + timeoutMs;
        while (!PastDestination(Header(w))) {
            // Ends early when Setup.exe exits, rather than waiting out the timeout.
            if (::GetTickCount64() > until || !process.IsRunning())
                return false;
            ::Sleep(20);
        }
        return true;
    }
    // Cancels from the destination page (or any page before the copy step).
    DWORD CancelFromPage(HWND w)
    {
        // Before the copy step, Escape brings up the Yes/No confirmation box. Answering Yes ends
        // the run as cancelled.
        PressKey(w, VK_ESCAPE);
        // 0xFFFFFFFD tells a missing box apart from the exit-code sentinels.
        if (!AnswerBox(process.Id(), L"Confirm Cancellation", L"Yes"))
            return 0xFFFFFFFD;
        return ExitCode();
    }

    // One Setup.exe per test. The association tests reuse it for several runs in a row.
    TestProcess process;
};

}  // namespace

TEST_F(WizardEndToEnd, PlainRunAcceptCustomNormalTypedFolderToTheEnd)
{
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ToDestinationPage(w));
    EXPECT_EQ(Caption(w), kTitle);
    // The default shows only because SetUp cleared any saved install directory.
    EXPECT_EQ(FolderText(w), kDefaultFolder);
    ASSERT_TRUE(TypeFolder(w, L"C:\\VLWizardEndToEnd Target\\Auralis"));
    ASSERT_TRUE(Click(w, L"Next >"));
    ASSERT_TRUE(WaitForCopyStep(w));
    // The copy step moves on by itself; the shortcuts and finish pages follow.
    // Without feature 176 the shortcuts page has index 5; it is past the copy
    // step, so the close request is refused.
    ASSERT_TRUE(WaitForPage(w, L"Create Shortcuts", 60000));
    // Past the copy step Cancel is disabled, and Escape brings the OK-only "Cancel Unavailable"
    // box instead of the confirmation.
    EXPECT_FALSE(IsEnabled(FindButton(w, L"Cancel")));
    PressKey(w, VK_ESCAPE);
    EXPECT_TRUE(AnswerBox(process.Id(), L"Cancel Unavailable", L"OK"));
    ::Sleep(400);
    // Clicking Next after the box is closed shows that the page stayed and still takes input.
    ASSERT_TRUE(Click(w, L"Next >"));
    ASSERT_TRUE(WaitForPage(w, L"Install Complete", 30000));
    ASSERT_TRUE(Click(w, L"Finish"));
    DWORD code = ExitCode();
    // A run that asks for a restart counts as installed too.
    EXPECT_TRUE(code == kExitInstalled || code == kExitRestartRequired) << code;
    EXPECT_NE(::GetFileAttributesW(L"C:\\VLWizardEndToEnd Target\\Auralis"), INVALID_FILE_ATTRIBUTES);
    // Only the default folder is cleared by SetUp, so the typed target is removed here.
    DeleteTree(L"C:\\VLWizardEndToEnd Target\\");
}

TEST_F(WizardEndToEnd, SilentAndUpgradeRunsAdvanceByThemselves)
{
    // With auto install on, these switches must still not show a countdown.
    SetSetting(HKEY_LOCAL_MACHINE, L"Installer", L"Run Auto Install", 1);  // never counts down here
    for (const wchar_t* switches : {L"/Silent", L"/Upgrade"}) {
        CleanRegistry();
        // Set again on every pass, because CleanRegistry just erased it.
        SetSetting(HKEY_LOCAL_MACHINE, L"Installer", L"Run Auto Install", 1);
        HWND w = Start(switches);
        ASSERT_NE(w, nullptr) << switches;
        std::vector<std::wstring> headers;
        bool countdown = false;
        // Polls until the process ends or its window is gone. Each distinct header is recorded
        // once in order; empty reads and repeats are skipped.
        while (process.IsRunning() && ::IsWindow(w)) {
            std::wstring h = Header(w);
            if (!h.empty() && (headers.empty() || headers.back() != h))
                headers.push_back(h);
            // Once a countdown caption is seen, the flag stays set for the rest of the run.
            countdown = countdown || Caption(w).find(L"Auto Install in") != std::wstring::npos;
            ::Sleep(20);
        }
        DWORD code = ExitCode();
        EXPECT_TRUE(code == kExitInstalled || code == kExitRestartRequired) << code;
        EXPECT_FALSE(countdown);
        // A non-empty list shows the header was read at least once before the window went away.
        ASSERT_FALSE(headers.empty());
        for (const std::wstring& h : headers)  // no question was asked on the way
            EXPECT_TRUE(OnPage(h, L"Welcome") || PastDestination(h)) << switches;
        // Nothing was typed, so each run must have installed into the default folder.
        EXPECT_NE(::GetFileAttributesW(kDefaultFolder), INVALID_FILE_ATTRIBUTES) << switches;
    }
}

TEST_F(WizardEndToEnd, ExpressShowsTheDestinationPageWhenItsDefaultFails)
{
    // A saved install directory at the root of a drive makes the Express default fail the
    // destination checks.
    SetSetting(HKEY_CURRENT_USER, L"Installer", L"Install Directory", L"C:\\");
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type"));
    ASSERT_TRUE(Click(w, L"Next >"));  // Express
    std::wstring text;
    // The box text is read back through the last argument, so the message itself is checked.
    ASSERT_TRUE(AnswerBox(process.Id(), L"Invalid Destination Folder", L"OK", &text));
    EXPECT_EQ(text, L"Auralis can not be installed to the root of a drive.\r\n\r\nPlease enter a new destination "
                    L"folder.");
    ASSERT_TRUE(WaitForPage(w, L"Destination Folder"));
    // The refused folder stays in the field for the user to correct.
    EXPECT_EQ(FolderText(w), L"C:\\");
    ASSERT_TRUE(TypeFolder(w, L"C:\\VLWizardEndToEnd Target\\Express"));
    ASSERT_TRUE(Click(w, L"Next >"));
    ASSERT_TRUE(WaitForCopyStep(w));
    // Express ended: the shortcuts page is shown as in a custom setup.
    EXPECT_TRUE(WaitForPage(w, L"Create Shortcuts", 60000));
    // Killed rather than finished; TearDown then finds nothing running.
    process.Kill();
    DeleteTree(L"C:\\VLWizardEndToEnd Target\\");
}

TEST_F(WizardEndToEnd, CountdownShowsInTheCaptionAndEndsInNext)
{
    // Auto install on with no switches, so the countdown runs in the caption.
    SetSetting(HKEY_LOCAL_MACHINE, L"Installer", L"Run Auto Install", 1);
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    std::vector<std::wstring> captions;
    // Records each caption until the header passes the destination page, for at most 45 s.
    bool reached = WatchCaptions(w, 45000, PastDestination, captions);
    EXPECT_TRUE(reached);
    auto seen = [&](const wchar_t* c) { return std::find(captions.begin(), captions.end(), c) != captions.end(); };
    EXPECT_TRUE(seen(L"Auralis 22 - Install Wizard (Auto Install in 30 seconds)"));
    EXPECT_TRUE(seen(L"Auralis 22 - Install Wizard (Auto Install in 15 seconds)"));
    EXPECT_TRUE(
        seen(L"Auralis 22 - Install Wizard (Auto Install in 2 seconds)"));  // the tick of 1 races the 30 s timer
    // Once the countdown has ended, the caption goes back to the plain title.
    EXPECT_EQ(Caption(w), kTitle);
}

TEST_F(WizardEndToEnd, EscapeOnTheDestinationPageNoThenYes)
{
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ToDestinationPage(w));
    PressKey(w, VK_ESCAPE);
    std::wstring question;
    // No keeps the wizard running on the same page; the next two checks confirm it.
    ASSERT_TRUE(AnswerBox(process.Id(), L"Confirm Cancellation", L"No", &question));
    EXPECT_EQ(question, L"Are you sure you want to cancel Auralis 22 installation?");
    ::Sleep(300);
    EXPECT_TRUE(process.IsRunning());
    EXPECT_TRUE(OnPage(Header(w), L"Destination Folder"));
    // Then cancels for real by answering Yes.
    EXPECT_EQ(CancelFromPage(w), static_cast<DWORD>(kExitUserCancelled));
}

TEST_F(WizardEndToEnd, DoubleClickOnNextMovesOnePage)
{
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitForPage(w, L"Welcome"));
    // Two clicks are posted back to back. Only one page change may follow, so the second click
    // must not reach the page after Setup Type.
    HWND accept = FindButton(w, L"Accept");
    ASSERT_NE(accept, nullptr);
    ::PostMessageW(accept, BM_CLICK, 0, 0);
    ::PostMessageW(accept, BM_CLICK, 0, 0);
    ::Sleep(800);
    EXPECT_TRUE(OnPage(Header(w), L"Setup Type"));
    EXPECT_NE(FindButton(w, L"Express"), nullptr);  // the setup-type page, not the one after
    EXPECT_EQ(CancelFromPage(w), static_cast<DWORD>(kExitUserCancelled));
}

TEST_F(WizardEndToEnd, EachDestinationCheckShowsItsBox)
{
    // Records an existing program under the Media folder, so typing its parent folder is refused
    // as a pre-existing install.
    AddUninstallRecord(L"Auralis 21", L"Velmora Labs, Inc.", L"C:\\Media\\Auralis 21");
    ULARGE_INTEGER available{};
    // False when S: does not exist, since GetDiskFreeSpaceExW then fails. True only for a drive
    // with under 30 MB free.
    bool smallDrive =
        ::GetDiskFreeSpaceExW(L"S:\\", &available, nullptr, nullptr) && available.QuadPart < 30ull * 1048576;
    struct Case {
        const wchar_t* typed;
        const wchar_t* caption;
        const wchar_t* text;
    };
    // Each case gives the typed folder and the caption and text of the box it must bring up. The
    // last case types a bare name rather than a full path.
    std::vector<Case> cases = {
        {L"C:\\", L"Invalid Destination Folder",
         L"Auralis can not be installed to the root of a drive.\r\n\r\nPlease enter a new destination folder."},
        {L"C:\\Windows\\Auralis\\", L"Invalid Destination Folder",
         L"Auralis can not be installed in the Windows folder.\r\n\r\nPlease enter a new destination folder."},
        {L"C:\\Media\\", L"Invalid Destination Folder",
         L"Auralis can not be installed where a pre-existing program is installed.\r\n\r\n"
         L"Please enter a new destination folder."},
        {L"Auralis", L"Error", L"Failed to create Auralis directory."},
    };
    if (smallDrive)
        cases.push_back({L"S:\\Auralis 22\\", L"Insufficient Disk Space",
                         L"There is not enough free space on this drive to install Auralis 22.\r\n\r\n"
                         L"Auralis 22 installation requires at least 20 MB of free disk space.\r\n\r\n"
                         L"Please select a different drive or free more space on the selected drive."});
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ToDestinationPage(w));
    // Each box is answered OK and the page stays, so the next case types over the same field.
    for (const Case& c : cases) {
        ASSERT_TRUE(TypeFolder(w, c.typed));
        ASSERT_TRUE(Click(w, L"Next >"));
        std::wstring text;
        EXPECT_TRUE(AnswerBox(process.Id(), c.caption, L"OK", &text)) << c.typed;
        EXPECT_EQ(text, c.text);
        ::Sleep(300);
        EXPECT_TRUE(OnPage(Header(w), L"Destination Folder"));
    }
    EXPECT_EQ(CancelFromPage(w), static_cast<DWORD>(kExitUserCancelled));
    // The skip comes after every other check has run, so the result shows that the free-space case
    // was not covered.
    if (!smallDrive)
        GTEST_SKIP() << "no small drive S: (mounting a 25 MB file system needs the right to mount): the "
                        "free-space box was not checked through Setup.exe";
}

TEST_F(WizardEndToEnd, WithoutFeature173CustomGoesStraightToTheDestinationPage)
{
    // A separate package folder, so the suite's feature-173 package is left as it is; it is
    // removed at the end.
    const std::wstring package = L"C:\\VLWizardEndToEnd Plain\\";
    ASSERT_TRUE(MakePackage(package, "176"));
    ASSERT_TRUE(::CopyFileW(BuildPath(L"Install\\App\\Setup.exe").c_str(), (package + L"Setup.exe").c_str(), FALSE));
    // Started directly rather than through Start(), which always uses kPackage.
    ASSERT_TRUE(process.Start(package + L"Setup.exe", L""));
    HWND w = WaitForWizard(process.Id(), 20000);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type"));
    ASSERT_TRUE(Click(w, L"Custom") && Click(w, L"Next >"));
    EXPECT_TRUE(WaitForPage(w, L"Destination Folder"));
    EXPECT_EQ(FindButton(w, L"Portable install"), nullptr);
    EXPECT_EQ(FolderText(w), kDefaultFolder);  // not portable: the default stands
    EXPECT_EQ(CancelFromPage(w), static_cast<DWORD>(kExitUserCancelled));
    DeleteTree(package);
}

namespace {

// The association suite has its own package and target folders, both removed by its
// TearDownTestSuite.
const std::wstring kAssocPackage = L"C:\\VLWizardAssociations\\";
const std::wstring kAssocTarget = L"C:\\VLWizardAssociations Target\\";

// The list of the association page, found by its window class.
HWND FindTypeList(HWND wizard)
{
    // EnumChildWindows walks every descendant. The callback writes through the LPARAM pointer and
    // returns FALSE to stop at the first visible list of that class.
    HWND found = nullptr;
    ::EnumChildWindows(
        wizard,
        [](HWND child, LPARAM param) -> BOOL {
            wchar_t name[64] = {};
            ::GetClassNameW(child, name, 64);
            if (std::wstring(name) != L"VLTreeReportCtrl" || !::IsWindowVisible(child))
                return TRUE;
            *reinterpret_cast<HWND*>(param) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Posts the key down with a repeat count of 1, then the key up with the previous-state and
// transition bits set. The pause lets the list handle each key before the next arrives.
void ListKey(HWND list, WPARAM key)
{
    ::PostMessageW(list, WM_KEYDOWN, key, 1);
    ::PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    ::Sleep(60);
}

std::wstring SelectedTypes()
{
    return RegText(HKEY_CURRENT_USER, std::wstring(kWizardTestSettingsKey) + L"\\Properties",
                   L"File Associations - Selected Media Types");
}

// The extension's default value names this product version's ProgID.
bool OwnedByProduct(const wchar_t* extension)
{
    // A null value name reads the extension's default value. rfind at position 0 is a prefix test
    // on the ProgID.
    std::wstring progId = RegText(HKEY_CLASSES_ROOT, extension, nullptr);
    return progId.rfind(L"Auralis.22.0.1.1805.", 0) == 0;
}

// Inherits the per-test SetUp, TearDown, process and ExitCode. Its own SetUpTestSuite hides the
// base one, so the suite builds only the association package.
class WizardAssociations : public WizardEndToEnd {
protected:
    static void SetUpTestSuite()
    {
        // Feature 176: the file association page.
        ASSERT_TRUE(MakePackage(kAssocPackage, "176"));
        ASSERT_TRUE(::CopyFileW(BuildPath(L"Install\\App\\Setup.exe").c_str(), (kAssocPackage + L"Setup.exe").c_str(),
                                FALSE));
        ASSERT_TRUE(::CopyFileW(BuildPath(L"standins\\PackageInstaller.exe").c_str(),
                                (kAssocPackage + L"Quenbox\\PackageInstaller.exe").c_str(), FALSE));
    }
    static void TearDownTestSuite()
    {
        CleanRegistry();
        DeleteTree(kAssocPackage);
        DeleteTree(kAssocTarget);
    }

    // A custom install into kAssocTarget up to the association page.
    HWND ToAssociationPage()
    {
        // Returns null on any failure without a message; the test asserts on the result.
        if (!process.Start(kAssocPackage + L"Setup.exe", L""))
            return nullptr;
        HWND w = WaitForWizard(process.Id(), 20000);
        if (!w || !(WaitForPage(w, L"Welcome") && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
                    Click(w, L"Custom") && Click(w, L"Next >")))
            return nullptr;
        // A first install asks for the folder; an update may go on to the
        // portable choice or straight to the copy step.
        ULONGLONG until = ::GetTickCount64() + 60000;
        // The folder is typed at most once, so a destination header still showing right after Next
        // is not typed over again.
        bool typed = false;
        while (::GetTickCount64() < until && process.IsRunning()) {
            std::wstring header = Header(w);
            if (OnPage(header, L"File Associations"))
                return WaitForPage(w, L"File Associations") ? w : nullptr;
            if (OnPage(header, L"Destination Folder") && !typed) {
                typed = true;
                ::Sleep(300);
                // The pause before typing gives the page time to take input.
                if (!(TypeFolder(w, kAssocTarget.c_str()) && Click(w, L"Next >")))
                    return nullptr;
            } else if (FindButton(w, L"Portable install") && IsEnabled(FindButton(w, L"Next >"))) {
                // Clicks Next on the portable choice page, then pauses so the same page is not
                // clicked twice.
                Click(w, L"Next >");
                ::Sleep(400);
            }
            ::Sleep(50);
        }
        // Null when the association page is not reached within 60 s or the process ends first.
        return nullptr;
    }
    DWORD FinishFromShortcuts(HWND w)
    {
        // Any missing page or failed click returns 0xFFFFFFFD instead of waiting for an exit code.
        if (!(WaitForPage(w, L"Create Shortcuts", 30000) && Click(w, L"Next >") &&
              WaitForPage(w, L"Install Complete", 30000) && Click(w, L"Finish")))
            return 0xFFFFFFFD;
        return ExitCode();
    }
};

}  // namespace

TEST_F(WizardAssociations, DefaultsThenTwoTypesByKeyboardBecomeTheProductsAssociations)
{
    // Clears the extension keys so ownership left from earlier runs cannot pass the checks. ".wav"
    // is kept as a type that is not chosen by default.
    for (const wchar_t* extension : {L".mp3", L".mp2", L".wma", L".qbx", L".mpl", L".wav"})
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, extension);

    // First install: the defaults are checked; Next takes them.
    HWND w = ToAssociationPage();
    ASSERT_NE(w, nullptr);
    // The association page comes after the copy step, so Cancel is already disabled.
    EXPECT_FALSE(IsEnabled(FindButton(w, L"Cancel")));
    ASSERT_NE(FindTypeList(w), nullptr);
    ASSERT_TRUE(Click(w, L"Next >"));
    DWORD code = FinishFromShortcuts(w);
    EXPECT_TRUE(code == kExitInstalled || code == kExitRestartRequired) << code;
    // Audio sorted (qbx, mp3 and mp2, wma), then the playlist.
    EXPECT_EQ(SelectedTypes(), L"qbx;mp3;mp2;wma;mpl");
    for (const wchar_t* extension : {L".mp3", L".mp2", L".wma", L".qbx", L".mpl"})
        EXPECT_TRUE(OwnedByProduct(extension)) << extension;
    EXPECT_FALSE(OwnedByProduct(L".wav"));

    // Reinstall: Unselect All, then the first two audio entries by keyboard.
    w = ToAssociationPage();
    ASSERT_NE(w, nullptr);
    HWND list = FindTypeList(w);
    ASSERT_NE(list, nullptr);
    // Unselect All clears the defaults, so only the two entries ticked by keyboard remain.
    ASSERT_TRUE(Click(w, L"Unselect All"));
    ListKey(list, VK_HOME);  // the Audio header
    ListKey(list, VK_DOWN);
    ListKey(list, VK_SPACE);  // Auralis Media (qbx)
    ListKey(list, VK_DOWN);
    ListKey(list, VK_SPACE);  // MPEG Audio (mp3,mp2)
    ASSERT_TRUE(Click(w, L"Next >"));
    code = FinishFromShortcuts(w);
    EXPECT_TRUE(code == kExitInstalled || code == kExitRestartRequired) << code;
    EXPECT_EQ(SelectedTypes(), L"qbx;mp3;mp2");
    // The saved flag shows that the page's choice was applied.
    EXPECT_EQ(RegDwordOr(HKEY_CURRENT_USER, std::wstring(kWizardTestSettingsKey) + L"\\Properties",
                         L"File Associations - Set", 0),
              1u);
    for (const wchar_t* extension : {L".mp3", L".mp2", L".qbx"})
        EXPECT_TRUE(OwnedByProduct(extension)) << extension;
    // Unticked now: handed back. (The product's own playlist type ".mpl"
    // belongs to it by its registry script whatever the page says.)
    EXPECT_FALSE(OwnedByProduct(L".wma"));

    // A silent reinstall keeps the saved choice.
    ASSERT_TRUE(process.Start(kAssocPackage + L"Setup.exe", L"/Silent"));
    // A longer wait, since a silent run goes through every step with no window to watch.
    code = ExitCode(120000);
    EXPECT_TRUE(code == kExitInstalled || code == kExitRestartRequired) << code;
    // The choice saved by the previous run is applied again unchanged.
    EXPECT_EQ(SelectedTypes(), L"qbx;mp3;mp2");
    EXPECT_FALSE(OwnedByProduct(L".wma"));
}
