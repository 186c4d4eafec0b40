#pragma once
// A realistic installation of the previous major version, Auralis 21, for
// the current user: its registry tree (nested keys; texts naming "Auralis 21"
// and its install folder in mixed case; binary, number, expandable and
// multi-string values; "Installer" and "Dependencies" keys at the top and
// deeper), a library under its application data, a "TV Shared Settings.ini",
// and an install folder holding some files later versions no longer use.

#include <windows.h>

#include <string>
#include <vector>

namespace vltest {

extern const wchar_t kPreviousVersionKey[];  // HKCU "Software\Velmora Labs\Auralis 21"
extern const wchar_t kCurrentVersionKey[];   // HKCU "Software\Velmora Labs\Auralis 22"

struct PreviousVersion {
    std::wstring installFolder;  // with a trailing backslash
    std::wstring dataFolder;     // its application data, with a trailing backslash
};

// "C:\Program Files\Velmora Group\Auralis 21\" and
// "<user's application data>\Velmora Labs\Auralis 21\".
PreviousVersion DefaultPreviousVersion();
// Lays it out (anything of an earlier layout removed first). False when a
// file or key could not be written.
bool MakePreviousVersion(const PreviousVersion& previous);
void RemovePreviousVersion(const PreviousVersion& previous);

// One registry value of a tree: the key relative to the tree's root ("" for
// the root), the name, the type and the bytes.
struct RegistryEntry {
    std::wstring key;
    std::wstring name;
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const RegistryEntry&) const = default;
};
// Every value below root\path, keys in enumeration order.
std::vector<RegistryEntry> ReadRegistryTree(HKEY root, const std::wstring& path);
// The text of a REG_SZ or REG_EXPAND_SZ entry without its terminator.
std::wstring EntryText(const RegistryEntry& entry);
// What the previous version's tree becomes as the new version's: texts with
// "Auralis 21" and then the old install folder (as renamed) replaced by the
// new one, without regard to case; other values as they are; the top-level
// "Installer" and "Dependencies" keys and the properties' "Library" value
// and "Libraries" key left out.
std::vector<RegistryEntry> ExpectedMigratedTree(const std::vector<RegistryEntry>& before,
                                                const std::wstring& oldInstallFolder,
                                                const std::wstring& newInstallFolder);
// `text` with every `from` replaced by `to`, without regard to case.
std::wstring ReplaceNoCase(const std::wstring& text, const std::wstring& from, const std::wstring& to);

}  // namespace vltest
