/*
 * Helpers that drive the real installer from tests. RunSetup starts Setup.exe and either hands the
 * process to the caller's driver or polls its dialog boxes every 50 ms: it records each new
 * caption once and presses the box's last button. It then waits up to kWait for the process to end
 * and kills it if it does not. Answer polls for one box by caption, presses a named button and
 * remembers that box across calls. NewestLog and LastLine read the newest matching log in the temp
 * folder and take its final non-empty line.
 */
#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace e2e {

using namespace vltest;

const std::wstring kDestination = L"C:\\Program Files\\Velmora Group\\Auralis 22\\";

// Share mode 0 makes every other open of the file fail while it is held. A failed open leaves
// INVALID_HANDLE_VALUE, which IsHeld reports.
HeldFile::HeldFile(const std::wstring& path, DWORD disposition)
    : m_handle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr))
{
}

void HeldFile::Release()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_handle);
    // The reset lets the destructor or a second Release run without closing the handle twice.
    m_handle = INVALID_HANDLE_VALUE;
}

void ForgetInstallation()
{
    DeleteTree(kDestination);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstallationsKey);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSampleSettingsKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSampleSettingsKey);
}

SetupRun RunSetup(const std::wstring& package, const std::wstring& arguments,
                  const std::function<void(TestProcess&)>& whileRunning)
{
    SetupRun run;
    TestProcess setup;
    EXPECT_TRUE(setup.Start(package + L"Setup.exe", arguments));
    if (whileRunning) {
        whileRunning(setup);
    } else {
        std::vector<HWND> seen;
        const ULONGLONG end = ::GetTickCount64() + kWait;
        // This loop ends when the process exits or after kWait ms. The Wait below then allows a
        // further kWait.
        while (setup.IsRunning() && ::GetTickCount64() < end) {
            for (HWND box : FindProcessWindows(setup.Id(), L"#32770")) {
                DialogContent content = ReadDialog(box);
                // A box that stays open across polls is recorded once but pressed again on every
                // poll.
                if (std::find(seen.begin(), seen.end(), box) == seen.end()) {
                    seen.push_back(box);
                    run.boxes.push_back(content.caption);
                }
                // A box without buttons yet is skipped until a later poll.
                if (!content.buttons.empty())
                    PressButton(content, content.buttons.back().caption);
            }
            ::Sleep(50);
        }
    }
    run.ended = setup.Wait(kWait, run.exitCode);
    if (!run.ended) {
        ADD_FAILURE() << "Setup.exe did not end";
        setup.Kill();
    }
    return run;
}

std::wstring Answer(TestProcess& process, const wchar_t* caption, const wchar_t* button,
                    const std::function<void()>& beforePressing)
{
    // The box answered last may still be closing when the next one is
    // looked for: it is passed over, and so is a box still without buttons.
    static HWND s_answered = nullptr;
    // 1200 polls of 50 ms allow about a minute before the failure below.
    for (int i = 0; i < 1200; ++i) {
        for (HWND box : FindProcessWindows(process.Id(), L"#32770")) {
            DialogContent content = ReadDialog(box);
            if (content.caption != caption || box == s_answered || content.buttons.empty())
                continue;
            if (beforePressing)
                beforePressing();
            EXPECT_TRUE(PressButton(content, button)) << Narrow(caption) << ": no button " << Narrow(button);
            // The static value is shared by all calls, so the next call skips this box while it is
            // closing.
            s_answered = box;
            return content.text;
        }
        if (!process.IsRunning())
            break;
        ::Sleep(50);
    }
    ADD_FAILURE() << "no box \"" << Narrow(caption) << "\"";
    return L"";
}

std::wstring NewestLog(const wchar_t* pattern)
{
    wchar_t temp[MAX_PATH] = {};
    DWORD length = ::GetTempPathW(MAX_PATH, temp);
    std::wstring folder(temp, length);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return L"";
    std::wstring newest;
    FILETIME newestTime{};
    do {
        // The first match is always taken. Later ones replace it only if they were written
        // strictly later, so a tie keeps the earlier one.
        if (newest.empty() || ::CompareFileTime(&found.ftLastWriteTime, &newestTime) > 0) {
            newest = found.cFileName;
            newestTime = found.ftLastWriteTime;
        }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);

    // The installer may still be writing it.
    std::string bytes;
    if (!ReadBytes(folder + newest, bytes, FILE_SHARE_READ | FILE_SHARE_WRITE))
        return L"";
    // The first call measures the UTF-16 length and the second fills the string.
    int units = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), units);
    return text;
}

std::wstring LastLine(const std::wstring& log)
{
    // Trailing newlines are skipped first. For example, "a\r\nb\r\n" gives end at 'b' (index 3)
    // and start at the '\n' (index 2), so the result is "b". An empty or all-newline log gives "".
    size_t end = log.find_last_not_of(L"\r\n");
    if (end == std::wstring::npos)
        return L"";
    size_t start = log.find_last_of(L'\n', end);
    return log.substr(start == std::wstring::npos ? 0 : start + 1,
                      end + 1 - (start == std::wstring::npos ? 0 : start + 1));
}

}  // namespace e2e
