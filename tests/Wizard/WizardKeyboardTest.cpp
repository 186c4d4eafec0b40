// Setup.exe driven by keyboard input alone, from a second process: the
// keys go in through SendInput as a keyboard would give them; the focus is
// read back with GetGUIThreadInfo.
#include <gtest/gtest.h>

#include <functional>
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

const std::wstring kPackage = L"C:\\VLWizardKeyboard\\";

// A control as the focus tables name it: a button by its text without the
// mnemonic mark, anything else by its window class.
std::wstring Describe(HWND control)
{
    if (!control)
        return L"(none)";
    wchar_t name[64] = {};
    ::GetClassNameW(control, name, 64);
    if (_wcsicmp(name, L"Button") != 0)
        return name;
    return WithoutAmpersands(WindowText(control));
}

// What an access key does to its control.
enum class Effect {
    Checks,   // a radio button: checked
    Toggles,  // a check box: flips (pressed again to put it back)
    Focuses,  // a push button that stays on the page: clicked, so it has the focus
};

struct AccessKey {
    WORD letter;
    const wchar_t* control;
    Effect effect;
};

// One page of the walk: where the focus lands, the order Tab visits the
// controls in (the page's controls top to bottom, then the button row left
// to right; disabled buttons are passed over), its access keys, and the box
// Escape brings up.
struct PageKeys {
    const wchar_t* title;
    const wchar_t* marker;  // a button only this page shows (two pages share "Setup Type")
    std::vector<std::wstring> tabOrder;
    std::vector<AccessKey> accessKeys;
    const wchar_t* escapeBox;
};

const wchar_t kConfirm[] = L"Confirm Cancellation";  // Yes/No: Escape is No, Enter is Yes
const wchar_t kUnavailable[] = L"Cancel Unavailable";  // OK alone: Enter and Escape are OK

const std::vector<PageKeys>& Walk()
{
    static const std::vector<PageKeys> pages = {
        {L"Welcome", L"Accept", {L"Cancel", L"Edit", L"Accept"}, {}, kConfirm},
        {L"Setup Type",
         L"Express",
         {L"Express", L"Next time use Auto Install after 30 second timeout.", L"< Back", L"Next >", L"Cancel"},
         {{'A', L"Next time use Auto Install after 30 second timeout.", Effect::Toggles},
          {'C', L"Custom", Effect::Checks}},
         kConfirm},
        {L"Setup Type",
         L"Portable install",
         {L"Normal install to a computer", L"< Back", L"Next >", L"Cancel"},
         {{'P', L"Portable install", Effect::Checks}, {'O', L"Normal install to a computer", Effect::Checks}},
         kConfirm},
        // Alt+C (Change) opens the system's folder chooser, which is left out:
        // under Wine it does not reliably take Escape from injected input.
        {L"Destination Folder", L"Change", {L"Edit", L"Change", L"< Back", L"Next >", L"Cancel"}, {}, kConfirm},
        {L"File Associations",
         L"Select All",
         {L"VLTreeReportCtrl", L"Select All", L"Unselect All", L"Select Default", L"Next >"},
         {{'U', L"Unselect All", Effect::Focuses},
          {'D', L"Select Default", Effect::Focuses},
          {'A', L"Select All", Effect::Focuses}},
         kUnavailable},
        {L"Create Shortcuts",
         L"Create a desktop shortcut",
         {L"Create Start Menu shortcuts", L"Create a desktop shortcut", L"< Back", L"Next >"},
         {{'S', L"Create Start Menu shortcuts", Effect::Toggles}, {'D', L"Create a desktop shortcut", Effect::Toggles}},
         kUnavailable},
        {L"Install Complete",
         L"Finish",
         {L"Run installed program now", L"Finish"},
         {{'R', L"Run installed program now", Effect::Toggles}},
         kUnavailable},
    };
    return pages;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000)
{
    for (ULONGLONG until = ::GetTickCount64() + timeoutMs; !condition();) {
        if (::GetTickCount64() > until)
            return false;
        ::Sleep(20);
    }
    return true;
}

bool IsChecked(HWND button)
{
    return button && ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

class WizardKeyboard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Features 173 (portable offered) and 176 (the association page).
        ASSERT_TRUE(MakePackage(kPackage, "173;176"));
        ASSERT_TRUE(
            ::CopyFileW(BuildPath(L"Install\\App\\Setup.exe").c_str(), (kPackage + L"Setup.exe").c_str(), FALSE));
        ASSERT_TRUE(::CopyFileW(BuildPath(L"standins\\PackageInstaller.exe").c_str(),
                                (kPackage + L"Quenbox\\PackageInstaller.exe").c_str(), FALSE));
    }
    static void TearDownTestSuite()
    {
        CleanRegistry();
        DeleteTree(kPackage);
        DeleteTree(kTarget);
    }
    void SetUp() override
    {
        CleanRegistry();
        DeleteTree(kTarget);
    }
    void TearDown() override
    {
        if (process.IsRunning())
            process.Kill();
    }

    HWND Start()
    {
        if (!process.Start(kPackage + L"Setup.exe", L""))
            return nullptr;
        HWND w = WaitForWizard(process.Id(), 20000);
        return w && WaitForPage(w, L"Welcome") ? w : nullptr;
    }
    DWORD ExitCode()
    {
        DWORD code = 0xFFFFFFFF;
        return process.Wait(60000, code) ? code : 0xFFFFFFFE;
    }
    // Presses Tab (or Shift+Tab) and waits for the focus to move.
    std::wstring Tab(HWND w, WORD modifier = 0)
    {
        HWND before = FocusedWindow(w);
        TypeKey(w, VK_TAB, modifier);
        WaitUntil([&] { return FocusedWindow(w) != before; }, 2000);
        return Describe(FocusedWindow(w));
    }
    // A box of the process came up with this caption; answers it with a key.
    bool AnswerByKey(HWND w, const wchar_t* caption, WORD key)
    {
        HWND box = WaitForWindowOf(process.Id(), L"#32770", 10000);
        if (!box)
            return false;
        ::Sleep(100);  // let the box finish creating its controls
        EXPECT_EQ(ReadDialog(box).caption, caption);
        EXPECT_EQ(::GetForegroundWindow(), box);
        TypeKey(w, key);
        return WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); });
    }
    // Replaces the folder field's text by typing: Shift+Home selects back
    // to its start from the caret at the end.
    void TypeIntoField(HWND w, const wchar_t* folder)
    {
        TypeKey(w, VK_END);
        TypeKey(w, VK_HOME, VK_SHIFT);
        TypeText(w, folder);
    }

    TestProcess process;
    static const std::wstring kTarget;
};

const std::wstring WizardKeyboard::kTarget = L"C:\\VLWizardKeyboard Target\\";

}  // namespace

// The whole wizard by keyboard: on each page the focus lands on the first
// control, Tab and Shift+Tab go round in the order the controls show,
// Escape brings its box, which Escape or Enter answers without leaving the
// page, and every access key reaches its control. Enter presses the default
// button from any control that is not a push button.
TEST_F(WizardKeyboard, InstallByKeyboardAlone)
{
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    for (const PageKeys& page : Walk()) {
        SCOPED_TRACE(testing::Message() << "page " << page.marker);
        if (std::wstring(page.title) == L"File Associations") {  // after the copy step
            ASSERT_TRUE(WaitForPage(w, page.title, 90000));
        }
        ASSERT_TRUE(WaitForPage(w, page.title) && WaitForButton(w, page.marker));
        ASSERT_EQ(::GetForegroundWindow(), w);

        // Where the focus lands, then once round each way.
        EXPECT_EQ(Describe(FocusedWindow(w)), page.tabOrder.front());
        std::vector<std::wstring> forwards{Describe(FocusedWindow(w))};
        for (size_t i = 1; i < page.tabOrder.size(); ++i)
            forwards.push_back(Tab(w));
        EXPECT_EQ(forwards, page.tabOrder);
        EXPECT_EQ(Tab(w), page.tabOrder.front()) << "Tab goes round";
        std::vector<std::wstring> backwards{Describe(FocusedWindow(w))};
        for (size_t i = 1; i < page.tabOrder.size(); ++i)
            backwards.push_back(Tab(w, VK_SHIFT));
        std::vector<std::wstring> reversed{page.tabOrder.front()};
        reversed.insert(reversed.end(), page.tabOrder.rbegin(), page.tabOrder.rend() - 1);
        EXPECT_EQ(backwards, reversed);
        EXPECT_EQ(Tab(w, VK_SHIFT), page.tabOrder.front());

        // Escape: the box, answered by keyboard; the page and its focus stay.
        HWND focus = FocusedWindow(w);
        TypeKey(w, VK_ESCAPE);
        ASSERT_TRUE(AnswerByKey(w, page.escapeBox, page.escapeBox == kConfirm ? VK_ESCAPE : VK_RETURN));
        EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(w) == focus; })) << Describe(FocusedWindow(w));
        EXPECT_TRUE(process.IsRunning());
        EXPECT_NE(FindButton(w, page.marker), nullptr);

        for (const AccessKey& key : page.accessKeys) {
            SCOPED_TRACE(testing::Message() << "Alt+" << static_cast<char>(key.letter));
            HWND control = FindButton(w, key.control);
            ASSERT_NE(control, nullptr);
            bool was = IsChecked(control);
            TypeKey(w, key.letter, VK_MENU);
            switch (key.effect) {
            case Effect::Checks:
                EXPECT_TRUE(WaitUntil([&] { return IsChecked(control) && FocusedWindow(w) == control; }));
                break;
            case Effect::Toggles:
                EXPECT_TRUE(WaitUntil([&] { return IsChecked(control) != was; }));
                TypeKey(w, key.letter, VK_MENU);
                EXPECT_TRUE(WaitUntil([&] { return IsChecked(control) == was; }));
                break;
            case Effect::Focuses:
                EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(w) == control; }));
                break;
            }
        }

        // On to the next page.
        const std::wstring marker = page.marker;
        if (marker == L"Accept") {
            EXPECT_EQ(Tab(w), L"Edit");  // Enter from the licence text presses Accept
            TypeKey(w, VK_RETURN);
        } else if (marker == L"Express") {
            // The arrows move between the choices and check them.
            TypeKey(w, VK_UP);
            EXPECT_TRUE(WaitUntil([&] { return IsChecked(FindButton(w, L"Express")); }));
            TypeKey(w, VK_DOWN);
            EXPECT_TRUE(WaitUntil([&] { return IsChecked(FindButton(w, L"Custom")); }));
            TypeKey(w, 'N', VK_MENU);
        } else if (marker == L"Portable install") {
            // Alt+B goes back, Alt+N forwards again; the choice is kept.
            TypeKey(w, 'B', VK_MENU);
            ASSERT_TRUE(WaitForButton(w, L"Express"));
            EXPECT_TRUE(IsChecked(FindButton(w, L"Custom")));
            TypeKey(w, 'N', VK_MENU);
            ASSERT_TRUE(WaitForButton(w, L"Portable install"));
            EXPECT_EQ(Describe(FocusedWindow(w)), L"Normal install to a computer");
            TypeKey(w, VK_RETURN);
        } else if (marker == L"Change") {
            // Folders the page refuses: each box is answered by keyboard
            // and the focus goes back to the field.
            HWND edit = FocusedWindow(w);
            struct Refused {
                const wchar_t* folder;
                WORD answer;
            };
            for (const Refused& refused : {Refused{L"C:\\", VK_ESCAPE}, Refused{L"C:\\Windows\\Auralis", VK_RETURN}}) {
                TypeIntoField(w, refused.folder);
                EXPECT_EQ(FolderText(w), refused.folder);
                TypeKey(w, VK_RETURN);
                EXPECT_TRUE(AnswerByKey(w, L"Invalid Destination Folder", refused.answer)) << refused.folder;
                EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(w) == edit; })) << Describe(FocusedWindow(w));
                EXPECT_TRUE(WaitForPage(w, L"Destination Folder", 1000));
            }
            TypeIntoField(w, L"C:\\VLWizardKeyboard Target");
            EXPECT_EQ(FolderText(w), L"C:\\VLWizardKeyboard Target");
            TypeKey(w, VK_RETURN);
        } else if (marker == L"Select All" || marker == L"Create a desktop shortcut") {
            TypeKey(w, marker == L"Select All" ? 'N' : VK_RETURN, marker == L"Select All" ? VK_MENU : 0);
        } else if (marker == L"Finish") {
            TypeKey(w, VK_RETURN);
        }
    }
    DWORD code = ExitCode();
    EXPECT_TRUE(code == kExitInstalled || code == kExitRestartRequired) << code;
    for (const wchar_t* file : {L"NuvicoreTools.dll", L"VLAudio.dll", L"x64\\VLAudio.dll", L"License.txt"})
        EXPECT_NE(::GetFileAttributesW((kTarget + file).c_str()), INVALID_FILE_ATTRIBUTES) << file;
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation", RRF_RT_REG_SZ), kTarget);
    // Select All was the last access key on the association page: every
    // type, the ones not chosen by default too.
    std::wstring types = RegText(HKEY_CURRENT_USER, std::wstring(kWizardTestSettingsKey) + L"\\Properties",
                                 L"File Associations - Selected Media Types");
    EXPECT_NE(types.find(L"wav"), std::wstring::npos) << types;
}

// Enter answers the cancel question Yes: the run ends as cancelled.
TEST_F(WizardKeyboard, EnterOnTheCancelQuestionCancels)
{
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    TypeKey(w, VK_ESCAPE);
    ASSERT_TRUE(AnswerByKey(w, kConfirm, VK_RETURN));
    EXPECT_EQ(ExitCode(), static_cast<DWORD>(kExitUserCancelled));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}
