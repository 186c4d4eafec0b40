// Walks a running Setup.exe through its pages and asks for a screenshot of
// each: it writes "<folder>\request" holding the picture's name and waits
// until the script that takes the picture deletes the file.
//   WizardScreenshotDriver.exe <handshake folder> [failure]
//   WizardScreenshotDriver.exe <handshake folder> checks <package> <browser package>
// With "failure" it waits for the box of an install that failed, takes it
// and answers it. With "checks" it starts the start-up's checks itself: the
// package's Setup.exe while its main program runs (the running-copy
// question, answered No), then the Setup.exe of a package whose browser
// minimum Wine does not meet (the browser gate's dialog, Quit Setup).
#include <windows.h>

#include <cstdio>
#include <string>

#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "WizardDriver.h"

using namespace vltest;

namespace {

std::wstring g_folder;

bool Shot(const std::wstring& name)
{
    std::wstring request = g_folder + L"request";
    if (!WriteBytes(request, std::string(name.begin(), name.end())))
        return false;
    for (int i = 0; i < 600 && Exists(request); ++i)
        ::Sleep(50);
    return true;
}

DWORD FindSetupProcess(HWND& wizard)
{
    for (int i = 0; i < 600; ++i) {
        for (HWND w = ::FindWindowExW(nullptr, nullptr, L"VLWizardPopupWnd", nullptr); w;
             w = ::FindWindowExW(nullptr, w, L"VLWizardPopupWnd", nullptr)) {
            if (::IsWindowVisible(w)) {
                DWORD pid = 0;
                ::GetWindowThreadProcessId(w, &pid);
                wizard = w;
                return pid;
            }
        }
        ::Sleep(100);
    }
    return 0;
}

std::wstring Title(const std::wstring& header)
{
    size_t start = header.find(L"<b>");
    size_t end = header.find(L"</b>");
    if (start == std::wstring::npos || end == std::wstring::npos)
        return L"page";
    std::wstring title = header.substr(start + 3, end - start - 3);
    for (wchar_t& c : title) {
        if (c == L' ')
            c = L'-';
    }
    return title;
}

// The start-up checks' windows, each from a Setup.exe this driver starts.
int ShootChecks(std::wstring package, std::wstring browserPackage)
{
    for (std::wstring* folder : {&package, &browserPackage})
        if (folder->back() != L'\\')
            *folder += L'\\';
    int failures = 0;
    {
        TestProcess product;
        if (!product.Start(package + L"Quenbox\\Auralis.exe", L"") || !WaitForWindow(product, L"QBFrame", 30000))
            return 1;
        TestProcess setup;
        if (setup.Start(package + L"Setup.exe", L"") && WaitForWindow(setup, L"#32770", 60000)) {
            ::Sleep(300);
            Shot(L"check-running-copy-box");
            failures += AnswerBox(setup.Id(), L"Auralis 22 Open", L"No") ? 0 : 1;
        } else {
            ++failures;
        }
        DWORD exitCode = 0;
        setup.Wait(30000, exitCode);
        product.Kill();
    }
    TestProcess setup;
    HWND dialog = nullptr;
    if (setup.Start(browserPackage + L"Setup.exe", L"") &&
        (dialog = WaitForWindow(setup, L"CNeedInternetExplorerDlg", 60000)) != nullptr) {
        ::Sleep(300);
        Shot(L"browser-gate-dialog");
        failures += PressButton(ReadDialog(dialog), L"Quit Setup") ? 0 : 1;
    } else {
        ++failures;
    }
    DWORD exitCode = 0;
    setup.Wait(30000, exitCode);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    g_folder = argv[1];
    if (g_folder.back() != L'\\')
        g_folder += L'\\';
    if (argc > 4 && std::wstring(argv[2]) == L"checks")
        return ShootChecks(argv[3], argv[4]);
    HWND w = nullptr;
    DWORD pid = FindSetupProcess(w);
    if (!pid) {
        std::fputs("no wizard window\n", stderr);
        return 1;
    }
    if (argc > 2 && std::wstring(argv[2]) == L"failure") {
        HWND box = nullptr;
        for (int i = 0; i < 1200 && !box; ++i) {
            HWND found = WaitForWindowOf(pid, L"#32770", 50);
            if (found && ReadDialog(found).caption == L"Install Error")
                box = found;
        }
        if (!box)
            return 1;
        ::Sleep(300);
        Shot(L"failed-install-box");
        return AnswerBox(pid, L"Install Error", L"OK") ? 0 : 1;
    }
    if (!WaitForPage(w, L"Welcome"))
        return 1;
    Shot(L"01-welcome");
    Click(w, L"Accept");
    if (!WaitForPage(w, L"Setup Type"))
        return 1;
    Shot(L"02-setup-type");
    Click(w, L"Custom");
    Click(w, L"Next >");
    WaitForButton(w, L"Portable install");
    Shot(L"03-setup-type-custom");
    Click(w, L"Next >");
    if (!WaitForPage(w, L"Destination Folder"))
        return 1;
    Shot(L"04-destination-folder");
    TypeFolder(w, L"C:\\");
    Click(w, L"Next >");
    if (WaitForWindowOf(pid, L"#32770", 5000)) {
        ::Sleep(300);
        Shot(L"05-invalid-destination-box");
        AnswerBox(pid, L"Invalid Destination Folder", L"OK");
    }
    TypeFolder(w, L"C:\\Program Files\\Velmora Group\\Auralis 22\\");
    ::Sleep(400);
    Click(w, L"Next >");
    // The copy step and every page after it, until the wizard closes.
    std::wstring last;
    for (int n = 6; n < 20 && ::IsWindow(w) && ::IsWindowVisible(w);) {
        std::wstring header = Header(w);
        if (header != last && !header.empty()) {
            // Only a header that stays is photographed, and at once: the copy
            // step's headers pass quickly, and a picture taken late would show
            // the next one under this one's name.
            ::Sleep(250);
            if (Header(w) != header)
                continue;
            last = header;
            wchar_t prefix[8];
            std::swprintf(prefix, 8, L"%02d-", n++);
            Shot(prefix + Title(header));
            if (FindButton(w, L"Finish") || FindButton(w, L"Next >")) {
                HWND next = FindButton(w, L"Next >") ? FindButton(w, L"Next >") : FindButton(w, L"Finish");
                if (IsEnabled(next) && header.find(L"Installing") == std::wstring::npos &&
                    header.find(L"Copying") == std::wstring::npos)
                    ::PostMessageW(next, BM_CLICK, 0, 0);
            }
        }
        // Boxes on the way (a restart question, for example) are declined.
        if (HWND box = WaitForWindowOf(pid, L"#32770", 10)) {
            ::Sleep(300);
            Shot(L"box-" + std::to_wstring(n++));
            CancelDialog(box);
        }
        ::Sleep(100);
    }
    return 0;
}
