#pragma once
// What the tests of the real Setup.exe in the end-to-end prefix share:
// files held open, forgetting an installation, the run with its boxes and
// the installer's log.

#include "VLTestAutomation.h"
#include "VLTestFiles.h"
#include "VLTestPackages.h"
#include "VLTestRegistry.h"
#include "VLTestText.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

constexpr DWORD kWait = 120000;          // a cold start in a fresh prefix is slow
extern const std::wstring kDestination;  // the default install folder

// A file held open without any sharing until the object goes.
class HeldFile {
public:
    explicit HeldFile(const std::wstring& path, DWORD disposition = OPEN_ALWAYS);
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool IsHeld() const { return m_handle != INVALID_HANDLE_VALUE; }
    void Release();

private:
    HANDLE m_handle;
};

// Deletes the default install folder and every record and setting of the product.
void ForgetInstallation();

struct SetupRun {
    DWORD exitCode = 0xDEAD;
    bool ended = false;
    std::vector<std::wstring> boxes;  // captions of the boxes that appeared
};
// Starts Setup.exe of the package and waits for it. `whileRunning` may drive
// it; without one, every box that appears is noted and answered with its
// last button, so a run that shows boxes still ends and the test sees them.
SetupRun RunSetup(const std::wstring& package, const std::wstring& arguments,
                  const std::function<void(vltest::TestProcess&)>& whileRunning = {});

// Waits for a box of the process with this caption and presses a button;
// returns its text (a test failure when none comes).
std::wstring Answer(vltest::TestProcess& process, const wchar_t* caption, const wchar_t* button,
                    const std::function<void()>& beforePressing = {});

// The newest log of this user whose name matches (the installer's by
// default), whole, and its last line.
std::wstring NewestLog(const wchar_t* pattern = L"Auralis 22 Setup *.log");
std::wstring LastLine(const std::wstring& log);

}  // namespace e2e
