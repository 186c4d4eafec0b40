// The product's uninstaller, end to end, in a prefix of its own: a foreign
// ".mp3" association, two silent installs of the sample package with the
// package installer's association run after each (what the association page
// starts), then the uninstall entry's quiet command. Afterwards nothing of
// the product is left and the foreign values are back byte for byte.
#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

using namespace vltest;

namespace {

using namespace e2e;
const std::wstring kRoot = L"C:\\VLUninstall\\";
const std::wstring kPackage = kRoot + L"Package\\";
const wchar_t kExplorerMp3[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mp3";

// A value's type and bytes, for comparing byte for byte.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    bool exists = false;
    bool operator==(const RawValue& other) const = default;
};

RawValue ReadRaw(HKEY root, const wchar_t* path, const wchar_t* name)
{
    RawValue value;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        value.exists = ::RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS;
    }
    ::RegCloseKey(key);
    return value;
}

// Names of the key's values that look like the product's backups.
std::vector<std::wstring> BackupValues(HKEY root, const wchar_t* path)
{
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    wchar_t name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD length = 16384;
        if (::RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (std::wstring(name).find(L".BAK") != std::wstring::npos)
            names.push_back(name);
    }
    ::RegCloseKey(key);
    return names;
}

void SetText(HKEY root, const wchar_t* path, const wchar_t* name, const wchar_t* text)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                     static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

std::wstring ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return std::wstring(path) + L"\\";
}

// Runs a command line as it stands (the uninstall entry's, quotes and all).
DWORD RunCommandLine(const std::wstring& line)
{
    std::wstring buffer = line;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start " << Narrow(line);
        return 0xDEAD;
    }
    DWORD code = 0xDEAD;
    if (::WaitForSingleObject(info.hProcess, kWait) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(info.hProcess, &code);
    else
        ADD_FAILURE() << "did not end: " << Narrow(line);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return code;
}

// What the association page does after the copy: the choice, then the package installer.
void AssociateChosenTypes(const wchar_t* types)
{
    SetText(HKEY_CURRENT_USER, (std::wstring(kSampleSettingsKey) + L"\\Properties").c_str(),
            L"File Associations - Selected Media Types", types);
    EXPECT_EQ(RunCommandLine(L"\"" + kDestination + L"PackageInstaller.exe\" /RegFileAssociations"), 0u);
}

}  // namespace

TEST(UninstallEndToEnd, QuietUninstallRemovesTheProductAndGivesTheUserTheirAssociationsBack)
{
    DeleteTree(kRoot);
    ::CreateDirectoryW(kRoot.c_str(), nullptr);
    ASSERT_TRUE(CopySamplePackage(kPackage)) << "sample package missing";
    ::SetEnvironmentVariableW(L"VL_STANDIN_JOURNAL", (kRoot + L"journal.txt").c_str());
    ForgetInstallation();

    SetText(HKEY_CLASSES_ROOT, L".mp3", nullptr, L"ForeignPlayer.mp3");
    SetText(HKEY_CLASSES_ROOT, L".mp3", L"PerceivedType", L"audio");
    SetText(HKEY_CURRENT_USER, kExplorerMp3, L"Progid", L"ForeignPlayer.mp3");
    const RawValue foreignDefault = ReadRaw(HKEY_CLASSES_ROOT, L".mp3", nullptr);
    const RawValue foreignPerceived = ReadRaw(HKEY_CLASSES_ROOT, L".mp3", L"PerceivedType");
    const RawValue foreignContent = ReadRaw(HKEY_CLASSES_ROOT, L".mp3", L"Content Type");
    const RawValue foreignProgid = ReadRaw(HKEY_CURRENT_USER, kExplorerMp3, L"Progid");

    // Installed twice: the second run must not back up the product's own values.
    for (int run = 0; run < 2; ++run) {
        SetupRun setup = RunSetup(kPackage, L"/Silent");
        ASSERT_EQ(setup.exitCode, 0u) << "install " << run;
        AssociateChosenTypes(L"mp3;wma");
        const std::wstring progId = RegText(HKEY_CLASSES_ROOT, L".mp3", nullptr);
        EXPECT_TRUE(progId.starts_with(L"Auralis.") && progId.ends_with(L".File")) << Narrow(progId);
        EXPECT_EQ(RegText(HKEY_CURRENT_USER, kExplorerMp3, L"Progid"), progId);
        std::vector<std::wstring> backups = BackupValues(HKEY_CLASSES_ROOT, L".mp3");
        ASSERT_EQ(backups.size(), 2u) << "install " << run;  // the default and the perceived type
        for (const std::wstring& backup : backups) {
            std::wstring want = backup.find(L"PerceivedType") != std::wstring::npos ? L"audio" : L"ForeignPlayer.mp3";
            EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, L".mp3", backup.c_str()), want) << Narrow(backup);
        }
    }
    const std::wstring progId = RegText(HKEY_CLASSES_ROOT, L".mp3", nullptr);
    const std::wstring startMenu = ShellFolder(CSIDL_COMMON_PROGRAMS) + L"Auralis 22\\";
    ASSERT_TRUE(Exists(startMenu + L"Uninstall Auralis 22.lnk"));
    ASSERT_TRUE(Exists(kDestination + L"VLMediaUninstall.exe"));

    const std::wstring quiet = RegText(HKEY_LOCAL_MACHINE, kUninstallKey, L"QuietUninstallString");
    EXPECT_EQ(quiet, L"\"" + kDestination + L"VLMediaUninstall.exe\" /S");
    EXPECT_EQ(RunCommandLine(quiet), 0u);

    // Files, shortcuts and records.
    EXPECT_FALSE(Exists(kDestination));
    EXPECT_FALSE(Exists(startMenu));
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"Auralis 22.lnk"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::wstring(kInstallationsKey) + L"\\Auralis 22"));
    // The shell registration: ProgIDs, the product's type and protocol, default programs.
    for (const std::wstring& key : {progId, std::wstring(L".qbx"), std::wstring(L".wma"), std::wstring(L"qbx")})
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key)) << Narrow(key);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Clients\\Media\\Velmora Auralis 22"));
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", L"Velmora Auralis 22"), L"<missing>");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE,
                           L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\Handlers\\"
                           L"VLPlayMediaOnArrival"));
    // The user's ".mp3" as it was, and no backup left behind.
    EXPECT_TRUE(ReadRaw(HKEY_CLASSES_ROOT, L".mp3", nullptr) == foreignDefault);
    EXPECT_TRUE(ReadRaw(HKEY_CLASSES_ROOT, L".mp3", L"PerceivedType") == foreignPerceived);
    EXPECT_TRUE(ReadRaw(HKEY_CLASSES_ROOT, L".mp3", L"Content Type") == foreignContent);
    EXPECT_TRUE(ReadRaw(HKEY_CURRENT_USER, kExplorerMp3, L"Progid") == foreignProgid);
    EXPECT_TRUE(BackupValues(HKEY_CLASSES_ROOT, L".mp3").empty());
    EXPECT_TRUE(BackupValues(HKEY_CURRENT_USER, kExplorerMp3).empty());
    // The user's settings stay.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kSampleSettingsKey));

    const std::wstring log = NewestLog(L"Auralis 22 Uninstall *.log");
    EXPECT_NE(LastLine(log).find(L"[Uninstall] Uninstall finished: removed (exit code 0)"), std::wstring::npos)
        << Narrow(LastLine(log));
}
