#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace e2e {

using namespace vltest;

const std::wstring kDestination = L"C:\\Program Files\\Velmora Group\\Auralis 22\\";
const wchar_t kSettingsKey[] = L"Software\\Velmora Labs\\Quenbox";
const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Auralis 22";
const wchar_t kInstallationsKey[] = L"Software\\Velmora Labs\\Nuvicore\\Installations";

std::wstring FromUnix(const char* variable, const wchar_t* tail)
{
    const char* value = std::getenv(variable);
    std::wstring path = L"Z:";
    for (const char* p = value ? value : ""; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path + tail;
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

LONGLONG SizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void ListFiles(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& files)
{
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + relative + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(folder, relative + name + L"\\", files);
        else
            files.push_back(relative + name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

bool WriteText(const std::wstring& path, const std::string& text)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
    ::CloseHandle(file);
    return ok;
}

std::wstring RegText(HKEY root, const std::wstring& key, const wchar_t* name)
{
    wchar_t buffer[2048] = {};
    DWORD size = sizeof buffer;
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, buffer,
                       &size) != ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

bool RegDword(HKEY root, const std::wstring& key, const wchar_t* name, DWORD& value)
{
    DWORD size = sizeof value;
    return ::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(opened);
    return true;
}

HeldFile::HeldFile(const std::wstring& path, DWORD disposition)
    : m_handle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr))
{
}

void HeldFile::Release()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

bool CopySamplePackage(const std::wstring& package)
{
    std::wstring source = FromUnix("VL_BUILD_DIR", L"\\test-package\\");
    if (!Exists(source + L"Setup.exe"))
        return false;
    DeleteTree(package);
    CopyTree(source, package);
    return Exists(package + L"Setup.exe");
}

void ForgetInstallation()
{
    DeleteTree(kDestination);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstallationsKey);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);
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
        while (setup.IsRunning() && ::GetTickCount64() < end) {
            for (HWND box : FindProcessWindows(setup.Id(), L"#32770")) {
                DialogContent content = ReadDialog(box);
                if (std::find(seen.begin(), seen.end(), box) == seen.end()) {
                    seen.push_back(box);
                    run.boxes.push_back(content.caption);
                }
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
    for (int i = 0; i < 1200; ++i) {
        for (HWND box : FindProcessWindows(process.Id(), L"#32770")) {
            DialogContent content = ReadDialog(box);
            if (content.caption != caption)
                continue;
            if (beforePressing)
                beforePressing();
            EXPECT_TRUE(PressButton(content, button)) << Narrow(caption) << ": no button " << Narrow(button);
            return content.text;
        }
        if (!process.IsRunning())
            break;
        ::Sleep(50);
    }
    ADD_FAILURE() << "no box \"" << Narrow(caption) << "\"";
    return L"";
}

std::wstring NewestLog()
{
    wchar_t temp[MAX_PATH] = {};
    DWORD length = ::GetTempPathW(MAX_PATH, temp);
    std::wstring folder(temp, length);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"Auralis 22 Setup *.log").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return L"";
    std::wstring newest;
    FILETIME newestTime{};
    do {
        if (newest.empty() || ::CompareFileTime(&found.ftLastWriteTime, &newestTime) > 0) {
            newest = found.cFileName;
            newestTime = found.ftLastWriteTime;
        }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);

    HANDLE file = ::CreateFileW((folder + newest).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return L"";
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    ::CloseHandle(file);
    int units = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), units);
    return text;
}

std::wstring LastLine(const std::wstring& log)
{
    size_t end = log.find_last_not_of(L"\r\n");
    if (end == std::wstring::npos)
        return L"";
    size_t start = log.find_last_of(L'\n', end);
    return log.substr(start == std::wstring::npos ? 0 : start + 1,
                      end + 1 - (start == std::wstring::npos ? 0 : start + 1));
}

}  // namespace e2e
