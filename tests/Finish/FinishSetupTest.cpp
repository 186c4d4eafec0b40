// The real Setup.exe on a copy of the sample package, driven through its
// windows as a user would: licence, Custom, Normal, a typed destination, the
// copy step, the pages after it, and the finish page with "Run installed
// program now". Checks what the finish leaves: Finish.txt naming the main
// program, the records, the counters and the product's "/Register" start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StandinJournal.h"
#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"
#include "WizardDriver.h"

using namespace vltest;

namespace {

const std::wstring kPackage = L"C:\\VLFinishSetup\\";
const std::wstring kDestination = L"C:\\VLFinishSetup Dest\\Auralis 22\\";
const std::wstring kJournal = L"C:\\VLFinishSetup Journal.txt";

void Clean()
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSampleSettingsKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSampleSettingsKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(kInstallationsKey) + L"\\Auralis 22").c_str());
    ::SetFileAttributesW(kDestination.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteTree(kDestination);
    DeleteTree(L"C:\\VLFinishSetup Dest\\");
    DeleteTree(kPackage);
    ::DeleteFileW(kJournal.c_str());
}

}  // namespace

TEST(FinishSetup, InteractiveInstallEndsWithFinishTxtNamingTheMainProgram)
{
    Clean();
    ASSERT_TRUE(CopySamplePackage(kPackage));
    ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", kJournal.c_str());

    TestProcess setup;
    ASSERT_TRUE(setup.Start(kPackage + L"Setup.exe", L""));
    HWND w = WaitForWizard(setup.Id(), 60000);
    ASSERT_NE(w, nullptr);

    bool toCopy = WaitForPage(w, L"Welcome", 30000) && Click(w, L"Accept") && WaitForPage(w, L"Setup Type") &&
                  Click(w, L"Custom") && Click(w, L"Next >");
    ASSERT_TRUE(toCopy);
    // The custom page shares the setup-type header; its choice appears when it is shown.
    WaitForButton(w, L"Portable install");
    ASSERT_TRUE(Click(w, L"Next >"));
    ASSERT_TRUE(WaitForPage(w, L"Destination Folder"));
    ASSERT_TRUE(TypeFolder(w, kDestination.c_str()));
    ASSERT_TRUE(Click(w, L"Next >"));

    // The copy step moves on by itself; the pages after it are answered
    // with their defaults. Any box on the way is a failure.
    std::vector<std::wstring> titles;
    std::wstring boxText;
    ULONGLONG until = ::GetTickCount64() + 300000;
    ULONGLONG stableSince = ::GetTickCount64();
    while (::GetTickCount64() < until && ::IsWindow(w)) {
        std::wstring title = PageTitle(w);
        if (titles.empty() || titles.back() != title) {
            titles.push_back(title);
            stableSince = ::GetTickCount64();
        }
        if (title == L"Install Complete")
            break;
        std::vector<HWND> boxes = FindProcessWindows(setup.Id(), L"#32770");
        if (!boxes.empty()) {
            DialogContent box = ReadDialog(boxes.front());
            boxText = box.caption + L": " + box.text;
            break;
        }
        if (::GetTickCount64() - stableSince > 1500 && IsEnabled(FindButton(w, L"Next >"))) {
            Click(w, L"Next >");
            stableSince = ::GetTickCount64();
        }
        ::Sleep(100);
    }
    EXPECT_EQ(boxText, L"");
    ASSERT_TRUE(WaitForPage(w, L"Install Complete", 1000)) << Narrow(PageTitle(w));
    // The pages after the destination, in their order.
    auto at = titles.begin();
    for (const wchar_t* page : {L"Copying Files", L"File Associations", L"Create Shortcuts"}) {
        at = std::find(at, titles.end(), page);
        EXPECT_NE(at, titles.end()) << Narrow(page);
    }

    HWND run = FindButton(w, L"Run installed program now");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(::SendMessageW(run, BM_GETCHECK, 0, 0), BST_CHECKED);
    ASSERT_TRUE(Click(w, L"Finish"));
    DWORD exitCode = 99;
    ASSERT_TRUE(setup.Wait(60000, exitCode));
    EXPECT_EQ(exitCode, 0u);

    std::wstring want = L"\xFEFF"
                        L"VLFI0001\r\n" +
                        kDestination + L"Auralis.exe";
    EXPECT_EQ(ReadBytes(kPackage + L"Finish.txt"),
              std::string(reinterpret_cast<const char*>(want.data()), want.size() * sizeof(wchar_t)));
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation", RRF_RT_REG_SZ), kDestination);
    EXPECT_EQ(RegDwordOr(HKEY_CURRENT_USER, std::wstring(kSampleSettingsKey) + L"\\Properties",
                         L"Install - First Install", 0xFFFFFFFF),
              1u);
    EXPECT_EQ(RegDwordOr(HKEY_LOCAL_MACHINE, std::wstring(kSampleSettingsKey) + L"\\Installer",
                         L"Install - Install Count", 0xFFFFFFFF),
              1u);
    bool registered = false;
    for (const StandinJournalEntry& e : StandinJournalRead(kJournal))
        registered = registered || (e.Program == L"Auralis.exe" && e.Arguments == L"/Register");
    EXPECT_TRUE(registered);

    Clean();
}
