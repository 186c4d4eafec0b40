/*
 * Creates, reads and predicts the registry and file state of an upgrade test. MakePreviousVersion
 * first clears any earlier layout through RemovePreviousVersion. It then writes a fixed HKCU tree
 * of mixed value types under kPreviousVersionKey, plus a few files in the install and data
 * folders. ReadRegistryTree flattens a key into RegistryEntry records through the recursive
 * ReadTree, giving each key's values before its subkeys. ExpectedMigratedTree uses EntryText and
 * ReplaceNoCase to turn such a flattened old tree into the entries expected for the new key, so a
 * test can compare it with ReadRegistryTree's result.
 */
#include "VLTestPreviousVersion.h"

#include <shlobj.h>

#include <cwctype>

#include "VLTestFiles.h"

namespace vltest {

const wchar_t kPreviousVersionKey[] = L"Software\\Velmora Labs\\Auralis 21";
const wchar_t kCurrentVersionKey[] = L"Software\\Velmora Labs\\Auralis 22";

namespace {

// RegSetKeyValueW creates missing intermediate keys, so deep paths such as
// "Views\Dependencies\Deeper" need no separate creation. The size counts the terminating null.
bool SetText(const std::wstring& key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
{
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, type, text.c_str(),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool SetBytes(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, type, data, size) == ERROR_SUCCESS;
}

// Upper-casing unit by unit keeps the length the same, and ReplaceNoCase relies on that to map
// positions in the upper-cased copy back to the original.
std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Depth first: this key's values come first, then each subkey in turn, its path joined with a
// backslash. `relative` is "" at the root, so top-level subkeys carry no leading backslash.
void ReadTree(HKEY key, const std::wstring& relative, std::vector<RegistryEntry>& entries)
{
    for (DWORD index = 0;; ++index) {
        // Sized for the longest value name the registry allows, plus the terminator.
        wchar_t name[16384];
        DWORD nameLength = 16384;
        DWORD type = 0;
        DWORD size = 0;
        // This first call passes no data buffer; it only learns the value's type and byte size, so
        // that the vector below can be sized for the second call.
        LONG rc = ::RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        RegistryEntry entry{relative, std::wstring(name, nameLength), type, std::vector<BYTE>(size)};
        // The first call overwrote the in-out length with the name's length, so it must be reset
        // before the second call.
        nameLength = 16384;
        if (::RegEnumValueW(key, index, name, &nameLength, nullptr, &type, entry.data.data(), &size) == ERROR_SUCCESS) {
            // The second read can report fewer bytes than the first, so the vector is trimmed to
            // what was written. An entry whose second read fails is dropped.
            entry.data.resize(size);
            entries.push_back(entry);
        }
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD length = 256;
        // A subkey name over 255 units stops the enumeration just as the end of the list does. A
        // subkey that cannot be opened is skipped along with everything below it.
        if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY child = nullptr;
        if (::RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS)
            continue;
        ReadTree(child, relative.empty() ? name : relative + L"\\" + name, entries);
        ::RegCloseKey(child);
    }
}

}  // namespace

PreviousVersion DefaultPreviousVersion()
{
    // If the folder query fails, the buffer stays empty and the data folder then starts with a
    // backslash.
    wchar_t appData[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
    return PreviousVersion{L"C:\\Program Files\\Velmora Group\\Auralis 21\\",
                           std::wstring(appData) + L"\\Velmora Labs\\Auralis 21\\"};
}

// Registry first, then both folders. Each step runs whatever the others did, and none reports
// failure.
void RemovePreviousVersion(const PreviousVersion& previous)
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPreviousVersionKey);
    DeleteTree(previous.installFolder);
    DeleteTree(previous.dataFolder);
}

// A single false ends each && chain. The folders below are created in any case, but no file is
// written once a registry value has failed.
bool MakePreviousVersion(const PreviousVersion& previous)
{
    RemovePreviousVersion(previous);
    const std::wstring root = kPreviousVersionKey;
    const std::wstring install = previous.installFolder;
    const DWORD volume = 80;
    const BYTE windowState[] = {0x01, 0x02, 0x03, 0x00, 0xFF, 0x41, 0x00};
    // The literal's own terminator follows the explicit final "\0", so sizeof covers the double
    // null that ends a REG_MULTI_SZ.
    const wchar_t multi[] = L"Auralis 21\0second\0";
    const std::wstring library =
        L"<XMLPH version=\"1.0\">\r\n<Item Name=\"LibraryPath\">[App Data Path]Library\\</Item>\r\n</XMLPH>";
    // Several texts hold the old product name or install folder in other cases (upper-cased by
    // Upper, or mixed), which only a case-blind replacement matches. The DWORD 80 is reused for
    // both Volume and Dependencies\DirectX.
    bool ok = SetText(root, L"Product", L"AURALIS 21 Player") && SetText(root, L"Version", L"21.0.0.77") &&
              SetText(root + L"\\Properties", L"Library", library) &&
              SetText(root + L"\\Properties", L"Skin", L"auralis 21 Classic") &&
              SetText(root + L"\\Properties", L"Last Folder", Upper(install) + L"Skins\\") &&
              SetText(root + L"\\Properties", L"Cache", L"%APPDATA%\\Velmora Labs\\Auralis 21\\Cache", REG_EXPAND_SZ) &&
              SetBytes(root + L"\\Properties", L"Volume", REG_DWORD, &volume, sizeof volume) &&
              SetBytes(root + L"\\Properties", L"Window State", REG_BINARY, windowState, sizeof windowState) &&
              SetBytes(root + L"\\Properties", L"Recent", REG_MULTI_SZ, multi, sizeof multi) &&
              SetText(root + L"\\Properties\\Libraries\\Main", L"Path", install + L"Library\\") &&
              SetText(root + L"\\Installer", L"Install Directory", install) &&
              SetText(root + L"\\Installer", L"Distributor ID", L"ACME") &&
              SetBytes(root + L"\\Dependencies", L"DirectX", REG_DWORD, &volume, sizeof volume) &&
              SetText(root + L"\\Plugins\\Installer", L"Last Run", L"Auralis 21 plug-in set-up") &&
              SetText(root + L"\\Plugins\\Input\\mp3", L"Path", Upper(install) + L"Plugins\\in_mp3.dll") &&
              SetText(root + L"\\Views\\Dependencies", L"Columns", L"Artist;Album;aUrAlIs 21 Rating") &&
              SetText(root + L"\\Views\\Dependencies\\Deeper", L"Folder", install);

    // Creates the subfolders that the files written below go into.
    MakeFolders(previous.dataFolder + L"Library\\Thumbnails\\");
    MakeFolders(previous.dataFolder + L"Settings\\");
    MakeFolders(install + L"Plugins\\LAVFilters\\");
    MakeFolders(install + L"Web\\");
    ok = ok && WriteBytes(previous.dataFolder + L"Library\\Main Library.db", "library records of Auralis 21") &&
         WriteBytes(previous.dataFolder + L"Library\\Thumbnails\\cover.jpg", "cover") &&
         WriteBytes(previous.dataFolder + L"Settings\\TV Shared Settings.ini", "[TV]\r\nChannel=21\r\n") &&
         WriteBytes(install + L"Auralis.exe", "the old main program") && WriteBytes(install + L"fix.dll", "obsolete") &&
         WriteBytes(install + L"Plugins\\LAVFilters\\LAVAudio.ax", "obsolete filter") &&
         WriteBytes(install + L"Web\\index.html", "<html></html>");
    return ok;
}

std::vector<RegistryEntry> ReadRegistryTree(HKEY root, const std::wstring& path)
{
    std::vector<RegistryEntry> entries;
    HKEY key = nullptr;
    // A missing or unreadable key gives an empty list rather than an error.
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return entries;
    ReadTree(key, L"", entries);
    ::RegCloseKey(key);
    return entries;
}

std::wstring EntryText(const RegistryEntry& entry)
{
    // The bytes are read as wchar_t units, so an odd trailing byte is dropped by the division.
    // Every trailing null is then removed, so "ab\0" and "ab\0\0" both give "ab".
    std::wstring text(reinterpret_cast<const wchar_t*>(entry.data.data()), entry.data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

std::vector<RegistryEntry> ExpectedMigratedTree(const std::vector<RegistryEntry>& before,
                                                const std::wstring& oldInstallFolder,
                                                const std::wstring& newInstallFolder)
{
    std::vector<RegistryEntry> expected;
    // Each entry is taken by value, so `before` stays unchanged while copies are rewritten.
    for (RegistryEntry entry : before) {
        // `top` is the first path component; when there is no backslash, npos makes substr take
        // the whole key. Dropped: anything under a top-level Installer or Dependencies key, any
        // key beginning with "Properties\Libraries", and Properties' Library value.
        // "Views\Dependencies" stays, because only the first component is tested.
        const std::wstring top = entry.key.substr(0, entry.key.find(L'\\'));
        if (top == L"Installer" || top == L"Dependencies" || entry.key.rfind(L"Properties\\Libraries", 0) == 0 ||
            (entry.key == L"Properties" && entry.name == L"Library"))
            continue;
        // Only the two string types are rewritten; DWORD, binary and multi-string bytes stay as
        // they are, so the Recent list keeps the old name.
        if (entry.type == REG_SZ || entry.type == REG_EXPAND_SZ) {
            std::wstring text = ReplaceNoCase(EntryText(entry), L"Auralis 21", L"Auralis 22");
            // The product name is replaced first, so the old folder has to be renamed the same way
            // before it can be found in the changed text. A folder "…\X 21\" is searched as "…\X
            // 22\" when the name goes from 21 to 22.
            text = ReplaceNoCase(text, ReplaceNoCase(oldInstallFolder, L"Auralis 21", L"Auralis 22"), newInstallFolder);
            // The stored bytes include the terminating null, matching how SetText wrote the
            // originals, so these entries compare equal with what ReadRegistryTree reads back.
            entry.data.assign(reinterpret_cast<const BYTE*>(text.c_str()),
                              reinterpret_cast<const BYTE*>(text.c_str() + text.size() + 1));
        }
        expected.push_back(entry);
    }
    return expected;
}

// Matches are found in upper-cased copies, and the text between them is taken from the original.
// For "abCab", from "AB" and to "x": a hit at 0 gives "x" and pos 2, a hit at 3 adds "C" and "x"
// and gives pos 5, and the empty rest leaves "xCx".
std::wstring ReplaceNoCase(const std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    // An empty `from` would match at every position without advancing, so the text is returned
    // unchanged.
    if (from.empty())
        return text;
    std::wstring upperText = Upper(text);
    const std::wstring upperFrom = Upper(from);
    std::wstring result;
    size_t pos = 0;
    for (;;) {
        size_t hit = upperText.find(upperFrom, pos);
        if (hit == std::wstring::npos)
            break;
        result += text.substr(pos, hit - pos) + to;
        // from.size() is valid in the original because upper-casing keeps lengths. Matches are
        // taken left to right and never overlap.
        pos = hit + from.size();
    }
    return result + text.substr(pos);
}

}  // namespace vltest
