// Setup.exe driven by keyboard input alone, from a second process: the
// keys go in through SendInput as a keyboard would give them; the focus is
// read back with GetGUIThreadInfo.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "InstallExitCodes.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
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
    std::wstring text;
    for (wchar_t ch : WindowText(control))
        if (ch != L'&')
            text += ch;
    return text;
}

class WizardKeyboard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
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
    }
    void SetUp() override { CleanRegistry(); }
    void TearDown() override
    {
        if (process.IsRunning())
            process.Kill();
    }

    // Tab until the focus comes back to where it started; the controls met.
    std::vector<std::wstring> TabCycle(HWND w, WORD modifier = 0)
    {
        std::vector<std::wstring> seen;
        HWND start = FocusedWindow(w);
        seen.push_back(Describe(start));
        for (int i = 0; i < 16; ++i) {
            TypeKey(w, VK_TAB, modifier);
            HWND now = FocusedWindow(w);
            if (now == start)
                break;
            seen.push_back(Describe(now));
        }
        return seen;
    }
    void Print(const char* page, const std::vector<std::wstring>& seen)
    {
        std::fprintf(stderr, "%s: fg=%p", page, (void*)::GetForegroundWindow());
        for (auto& s : seen)
            std::fprintf(stderr, " [%ls]", s.c_str());
        std::fprintf(stderr, "\n");
    }

    TestProcess process;
};

}  // namespace

TEST_F(WizardKeyboard, Probe)
{
    ASSERT_TRUE(process.Start(kPackage + L"Setup.exe", L""));
    HWND w = WaitForWizard(process.Id(), 20000);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitForPage(w, L"Welcome"));
    for (int step = 0; step < 12 && process.IsRunning(); ++step) {
        ::Sleep(600);
        std::wstring title = PageTitle(w);
        std::fprintf(stderr, "page %ls focus=%ls\n", title.c_str(), Describe(FocusedWindow(w)).c_str());
        Print("  tab", TabCycle(w));
        Print("  shift-tab", TabCycle(w, VK_SHIFT));
        if (title == L"Setup Type") {
            TypeKey(w, VK_DOWN);
            Print("  after down", TabCycle(w));
        }
        if (title == L"Destination Folder") {
            HWND edit = FocusedWindow(w);
            std::fprintf(stderr, "  folder focus %ls\n", Describe(edit).c_str());
            TypeFolder(w, L"C:\\VLWizardKeyboard Target");
        }
        while (Describe(FocusedWindow(w)) == L"Cancel")
            TypeKey(w, VK_TAB);
        std::fprintf(stderr, "  enter on %ls\n", Describe(FocusedWindow(w)).c_str());
        TypeKey(w, VK_RETURN);
        for (int i = 0; i < 100 && PageTitle(w) == title; ++i) {
            if (!NoBox(process.Id())) {
                HWND box = WaitForWindowOf(process.Id(), L"#32770", 100);
                std::fprintf(stderr, "  box %ls\n", ReadDialog(box).caption.c_str());
                TypeKey(w, VK_RETURN);
            }
            ::Sleep(100);
        }
    }
    DWORD code = 0;
    process.Wait(10000, code);
    std::fprintf(stderr, "exit %lu\n", code);
}
