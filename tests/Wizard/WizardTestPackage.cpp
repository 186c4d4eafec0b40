/*
 * Builds a throwaway product package on disk and sets up registry state for wizard tests.
 * MakePackage empties the target folder with DeleteTree, copies one module from the build tree
 * found through BuildPath, then writes placeholder modules, a product document, an install XML and
 * a license text through WriteBytes. CleanRegistry removes the settings key under both the
 * current-user and machine roots, plus matching uninstall records. AddUninstallRecord, SetSetting
 * and GetSetting then seed or read single values, with SectionKey joining an optional section onto
 * kSettingsKey. Folder arguments must end in a backslash, because paths are built by plain
 * concatenation.
 */
#include "WizardTestPackage.h"

#include <cstdlib>
#include <vector>

namespace wizardtest {

const wchar_t kSettingsKey[] = L"Software\\Velmora Labs\\VLWizardTest";
const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

namespace {

// Key=value lines joined by CRLF; the SettingsKey line repeats kSettingsKey, so the package names
// the same key that the registry helpers clean and seed.
const char kProductDocument[] =
    "Name0=Auralis\r\nName1=Auralis 22\r\nName2=Auralis\r\nName3=Auralis 22\r\nName5=Velmora Auralis 22\r\n"
    "Version=22.0.1.1805\r\nWebAddress=https://www.velmora.example/\r\nMainProgram=Auralis.exe\r\n"
    "LauncherName=Auralis Launcher.exe\r\nLauncherPath=Auralis Launcher.exe\r\nStartMenuFolder=Auralis 22\r\n"
    "FileExtension=qbx\r\nMimeTypes=audio/x-qbx\r\nProtocols=qbx\r\n"
    "SettingsKey=Software\\Velmora Labs\\VLWizardTest\r\n";

std::wstring SectionKey(const wchar_t* section)
{
    std::wstring key = kSettingsKey;
    // A null or empty section gives the bare key; otherwise L"Display" gives kSettingsKey +
    // L"\\Display".
    if (section && *section)
        key += std::wstring(L"\\") + section;
    return key;
}

}  // namespace

std::wstring BuildPath(const wchar_t* relative)
{
    const char* build = std::getenv("VL_BUILD_DIR");
    std::wstring path = L"Z:";
    for (const char* p = build ? build : ""; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path + L"\\" + relative;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates an existing file, and share mode 0 keeps other openers out until the
    // handle is closed.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // True only if the call succeeds and every byte was written; the handle is closed either way.
    bool ok =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    ::CloseHandle(file);
    return ok;
}

void DeleteTree(const std::wstring& folder)
{
    // The folder must end in a backslash, because both the search pattern and each child path are
    // made by appending to it.
    std::wstring pattern = folder + L"*";
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            // Subfolders recurse with a trailing backslash to keep that rule. Delete failures are
            // ignored, and a missing folder just makes the find and the final RemoveDirectoryW
            // fail quietly.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(folder + name + L"\\");
            else
                ::DeleteFileW((folder + name).c_str());
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// Starts from an emptied folder on every call, so files from earlier runs cannot mix in. Directory
// creation is unchecked, and the first failed copy or write returns false and leaves a partial
// package.
bool MakePackage(const std::wstring& folder, const char* features, const char* productExtra)
{
    DeleteTree(folder);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::CreateDirectoryW((folder + L"Quenbox").c_str(), nullptr);
    // This is the only real binary; FALSE lets the copy overwrite an existing file.
    if (!::CopyFileW(BuildPath(L"ProductModules\\NuvicoreTools.dll").c_str(),
                     (folder + L"Quenbox\\NuvicoreTools.dll").c_str(), FALSE))
        return false;
    // The seven core modules and their 64-bit twins: an install fails
    // without any of them.
    ::CreateDirectoryW((folder + L"Quenbox\\x64").c_str(), nullptr);
    // Each core module is a small text file written twice, once in the package subfolder and once
    // in its x64 subfolder.
    for (const wchar_t* core : {L"VLAudio.dll", L"VLImage.dll", L"VLReader.dll", L"VLDisc.dll", L"VLPlayer.dll",
                                L"VLWMFactory.dll", L"VLTelevision.dll"}) {
        if (!WriteBytes(folder + L"Quenbox\\" + core, "core module") ||
            !WriteBytes(folder + L"Quenbox\\x64\\" + core, "64-bit core module"))
            return false;
    }
    // Both fragments are spliced in unescaped, so callers pass ready-made XML. For example,
    // features "<A/>" with productExtra "" gives <Product><Features><A/></Features></Product>.
    std::string xml = std::string("<?xml version=\"1.0\"?>\n<VLIC version=\"1.0\">\n<Product><Features>") + features +
                      "</Features>" + productExtra + "</Product>\n</VLIC>\n";
    return WriteBytes(folder + L"Quenbox\\Product.ini", kProductDocument) && WriteBytes(folder + L"Install.xml", xml) &&
           WriteBytes(folder + L"license.txt", "\xEF\xBB\xBF"
                                               "AURALIS 22 LICENCE\nRead me \xC3\xBC"
                                               "ber alles.\nLast line.");
}

void CleanRegistry()
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSettingsKey);
    HKEY uninstall = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_ALL_ACCESS, &uninstall) != ERROR_SUCCESS)
        return;
    // Names are collected first and deleted afterwards, because deleting while enumerating by
    // index would shift later subkeys down and skip some.
    std::vector<std::wstring> doomed;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // The length is reset on each pass, since RegEnumKeyExW overwrites it with the name
        // length. Any error ends the loop, including running out of subkeys or a name too long for
        // the buffer.
        DWORD length = 256;
        if (::RegEnumKeyExW(uninstall, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // The prefix match ignores case and covers only the first seven units.
        if (_wcsnicmp(name, L"Auralis", 7) == 0)
            doomed.push_back(name);
    }
    for (const std::wstring& key : doomed)
        ::RegDeleteTreeW(uninstall, key.c_str());
    ::RegCloseKey(uninstall);
}

void AddUninstallRecord(const wchar_t* name, const wchar_t* publisher, const wchar_t* location)
{
    HKEY key = nullptr;
    // A null location skips InstallLocation. Sizes are in bytes and include the terminator: L"Ab"
    // is (2+1)*2 = 6.
    std::wstring path = std::wstring(kUninstallKey) + L"\\" + name;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExW(key, L"Publisher", 0, REG_SZ, reinterpret_cast<const BYTE*>(publisher),
                     static_cast<DWORD>((wcslen(publisher) + 1) * sizeof(wchar_t)));
    if (location)
        ::RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(location),
                         static_cast<DWORD>((wcslen(location) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

void SetSetting(HKEY root, const wchar_t* section, const wchar_t* name, DWORD value)
{
    HKEY key = nullptr;
    // Creates the section key if it is absent; an open failure silently writes nothing.
    if (::RegCreateKeyExW(root, SectionKey(section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
}

void SetSetting(HKEY root, const wchar_t* section, const wchar_t* name, const wchar_t* value)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExW(root, SectionKey(section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

DWORD GetSetting(HKEY root, const wchar_t* section, const wchar_t* name, DWORD fallback)
{
    DWORD value = 0, size = sizeof value, type = 0;
    // RRF_RT_REG_DWORD makes a missing key, a missing value or a value of another type all return
    // the fallback.
    if (::RegGetValueW(root, SectionKey(section).c_str(), name, RRF_RT_REG_DWORD, &type, &value, &size) !=
        ERROR_SUCCESS)
        return fallback;
    return value;
}

}  // namespace wizardtest
