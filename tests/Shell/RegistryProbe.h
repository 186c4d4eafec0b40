/*
 * Helpers for tests that compare registry values byte for byte. ProbeValue holds a value's
 * presence, type and raw bytes. ReadProbe and ReadAllProbes fill it from the registry, and the
 * Text and Number factories build the expected side, so a test can compare the two with EXPECT_EQ
 * and gtest prints either side through PrintTo. Smaller helpers check whether a key exists, count
 * its values, delete a key in both the 32-bit and 64-bit registry views, write REG_SZ values and
 * name a value for failure messages. ArtFixture builds a temporary tree of icon files and folders
 * for CArtFileLookup and deletes the whole tree when it is destroyed.
 */
#pragma once
// Test helpers: read a registry value exactly as stored (type and every byte,
// so a missing or doubled terminator shows), and lay out art folders.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CArtFileLookup.h"
#include "VLString.h"

struct ProbeValue {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;

    static ProbeValue Missing() { return ProbeValue{}; }
    // REG_SZ holding the text and exactly one terminating zero.
    static ProbeValue Text(const std::wstring& text)
    {
        ProbeValue v;
        v.present = true;
        v.type = REG_SZ;
        const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
        // The size counts the terminating zero, so "ab" gives 6 bytes.
        v.bytes.assign(p, p + (text.size() + 1) * sizeof(wchar_t));
        return v;
    }
    static ProbeValue Number(DWORD number)
    {
        ProbeValue v;
        v.present = true;
        v.type = REG_DWORD;
        const BYTE* p = reinterpret_cast<const BYTE*>(&number);
        v.bytes.assign(p, p + sizeof number);
        return v;
    }
    friend bool operator==(const ProbeValue& a, const ProbeValue& b)
    {
        // Two missing values are equal whatever their type and bytes hold. A present value must
        // match in both type and every byte.
        return a.present == b.present && (!a.present || (a.type == b.type && a.bytes == b.bytes));
    }
    friend void PrintTo(const ProbeValue& v, std::ostream* os)
    {
        if (!v.present) {
            *os << "(missing)";
            return;
        }
        if (v.type == REG_SZ) {
            // Converts every stored character, including any terminators, and prints the byte
            // count as well, so a missing or doubled terminator shows up in the message.
            std::wstring w(reinterpret_cast<const wchar_t*>(v.bytes.data()), v.bytes.size() / sizeof(wchar_t));
            *os << "REG_SZ \"" << VLString(w.c_str(), static_cast<int>(w.size())).ToUtf8() << "\" (" << v.bytes.size()
                << " bytes)";
        } else if (v.type == REG_DWORD && v.bytes.size() == 4) {
            *os << "REG_DWORD " << *reinterpret_cast<const DWORD*>(v.bytes.data());
        } else {
            *os << "type " << v.type << " (" << v.bytes.size() << " bytes)";
        }
    }
};

// Queries once for the size, then again for the data, and trims the buffer to the size the second
// call reports. A missing key, a missing value or a failed read returns a value marked missing. A
// view of 0 opens the default view; KEY_WOW64 flags select another one.
inline ProbeValue ReadProbe(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view = 0)
{
    ProbeValue v;
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &h) != ERROR_SUCCESS)
        return v;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(h, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        v.bytes.resize(size);
        if (RegQueryValueExW(h, name, nullptr, &type, v.bytes.data(), &size) == ERROR_SUCCESS) {
            v.present = true;
            v.type = type;
            v.bytes.resize(size);
        }
    }
    RegCloseKey(h);
    return v;
}

inline bool KeyExists(HKEY root, const wchar_t* key, REGSAM view = 0)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// Number of values in a key; -1 when the key is missing.
inline int CountValues(HKEY root, const wchar_t* key, REGSAM view = 0)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &h) != ERROR_SUCCESS)
        return -1;
    DWORD count = 0;
    // Only the value count is requested. The key is opened with the given view flags, unlike
    // ReadAllProbes.
    RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(h);
    return static_cast<int>(count);
}

inline void DeleteInBothViews(HKEY root, const wchar_t* key)
{
    // Opens the parent of the key in each view and deletes the last path component's tree below
    // it. A parent that cannot be opened in a view is skipped.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        std::wstring path(key);
        size_t slash = path.rfind(L'\\');
        HKEY parent = nullptr;
        if (RegOpenKeyExW(root, path.substr(0, slash).c_str(), 0, KEY_ALL_ACCESS | view, &parent) == ERROR_SUCCESS) {
            RegDeleteTreeW(parent, path.substr(slash + 1).c_str());
            RegCloseKey(parent);
        }
    }
}

// Writes a REG_SZ value, creating the key; the fixtures' foreign values.
inline bool WriteProbeText(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text)
{
    // The byte size includes the terminating zero, matching what ProbeValue::Text expects.
    return RegSetKeyValueW(root, key, name, REG_SZ, text.c_str(),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Every value of a key by name ("" for the unnamed value), exactly as stored;
// a missing key gives the single entry "(no key)", so it differs from an
// empty one.
using ProbeValues = std::map<std::wstring, ProbeValue>;
inline ProbeValues ReadAllProbes(HKEY root, const wchar_t* key)
{
    ProbeValues values;
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS) {
        values[L"(no key)"] = ProbeValue::Missing();
        return values;
    }
    std::vector<std::wstring> names;
    // Sized to the registry's maximum value-name length plus its terminator, so enumeration does
    // not fail on a long name.
    wchar_t name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name / sizeof name[0];
        if (RegEnumValueW(h, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    // The names are collected and the key is closed first. Each value is then read through
    // ReadProbe, which reopens the key; the unnamed value is read by passing null.
    RegCloseKey(h);
    for (const std::wstring& n : names)
        values[n] = ReadProbe(root, key, n.empty() ? nullptr : n.c_str());
    return values;
}

inline std::string Describe(HKEY root, const wchar_t* key, const wchar_t* name)
{
    // Any root other than HKEY_CLASSES_ROOT or HKEY_CURRENT_USER is labelled HKLM.
    std::string r = root == HKEY_CLASSES_ROOT ? "HKCR\\" : root == HKEY_CURRENT_USER ? "HKCU\\" : "HKLM\\";
    r += VLString(key).ToUtf8();
    r += " : ";
    r += name ? VLString(name).ToUtf8() : std::string("(default)");
    return r;
}

// A scratch tree under the temporary folder:
//   Program\Data\Custom Art\both.ico
//   Program\Data\Custom Art\folder.ico\      (a folder, not a file)
//   Program\Data\Default Art\both.ico, fileimage.ico
//   Package\Quenbox\Data\Default Art\fileimage.ico, package.ico
class ArtFixture {
public:
    ArtFixture()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps concurrent processes from sharing the tree, and the root ends in a
        // backslash so the relative paths below can be appended.
        m_root = VLString(temp) + VLString::Format(L"VLArtTest%d\\", static_cast<int>(GetCurrentProcessId()));
        // Listed parent first, because CreateDirectoryW creates one level at a time and needs each
        // parent to exist already.
        const wchar_t* folders[] = {L"",
                                    L"Program\\",
                                    L"Program\\Data\\",
                                    L"Program\\Data\\Custom Art\\",
                                    L"Program\\Data\\Custom Art\\folder.ico\\",
                                    L"Program\\Data\\Default Art\\",
                                    L"Package\\",
                                    L"Package\\Quenbox\\",
                                    L"Package\\Quenbox\\Data\\",
                                    L"Package\\Quenbox\\Data\\Default Art\\"};
        for (const wchar_t* f : folders)
            CreateDirectoryW(m_root + f, nullptr);
        const wchar_t* files[] = {L"Program\\Data\\Custom Art\\both.ico", L"Program\\Data\\Default Art\\both.ico",
                                  L"Program\\Data\\Default Art\\fileimage.ico",
                                  L"Package\\Quenbox\\Data\\Default Art\\fileimage.ico",
                                  L"Package\\Quenbox\\Data\\Default Art\\package.ico"};
        for (const wchar_t* f : files) {
            // Creates empty files, since the lookup tests only need them to exist.
            HANDLE h = CreateFileW(m_root + f, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            CloseHandle(h);
        }
    }
    ~ArtFixture()
    {
        SHFILEOPSTRUCTW op{};
        std::wstring from(m_root.GetString());
        // SHFileOperationW needs pFrom to end in two zeros. Overwriting the trailing backslash
        // provides the first zero and push_back adds the second. FOF_NO_UI keeps deletion silent,
        // and its result is ignored.
        from.back() = L'\0';  // no trailing backslash, then the double terminator
        from.push_back(L'\0');
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NO_UI;
        SHFileOperationW(&op);
    }
    // Copying is disabled so that only one object ever deletes the tree.
    ArtFixture(const ArtFixture&) = delete;
    ArtFixture& operator=(const ArtFixture&) = delete;

    VLString Folder(const wchar_t* relative) const { return m_root + relative; }
    // Points the product lookup at the Program and Package folders of this tree, passed without a
    // trailing backslash.
    CArtFileLookup Lookup() const { return CArtFileLookup::ForProduct(Folder(L"Program"), Folder(L"Package")); }

private:
    VLString m_root;
};
