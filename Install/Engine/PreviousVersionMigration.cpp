/*
 * Carries the previous major version's data over to a fresh install of this one. Run checks the
 * install kind and product name, then moves the old library folder. It then copies the old
 * registry key to the current one while CMigrationRecord rewrites text values, replacing the old
 * product name and the old install folder with the new ones, and finally copies one shared
 * settings file. The order matters: TransferLibrary reads the old library entry before the copy,
 * and the copied library entries are deleted afterwards. CopyRegistryTree empties the target and
 * CopyTree copies recursively, with the exclusions applied only at the top level.
 */
#include "PreviousVersionMigration.h"

#include <vector>

#include "VLFileSystem.h"
#include "VLFolders.h"
#include "VLLog.h"
#include "VLMoveCopyDirectory.h"
#include "VLPath.h"
#include "VLPropertyMap.h"
#include "VLRegistryKey.h"

namespace {

const wchar_t kOldName[] = L"Auralis 21";
const wchar_t kNewName[] = L"Auralis 22";

bool IsTextType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Returns false when any value or sub-key failed, but keeps copying the rest.
bool CopyTree(HKEY source, HKEY target, const VLStringArray* exclusions, const CMigrationRecord& record)
{
    bool ok = true;
    // Values: texts through the record, everything else byte for byte.
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = sizeof name / sizeof name[0];
        DWORD type = 0;
        DWORD size = 0;
        // A first call without a data buffer only gets the size, which is why ERROR_MORE_DATA is
        // accepted.
        LONG rc = ::RegEnumValueW(source, index, name, &nameLength, nullptr, &type, nullptr, &size);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        // A failing index is counted as a failure and skipped; the loop goes on to the next index
        // until ERROR_NO_MORE_ITEMS.
        if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) {
            ok = false;
            continue;
        }
        // One extra zeroed character, so a text stored without a terminator still ends in zero: a
        // size of 10 bytes gives a 12-byte buffer.
        std::vector<BYTE> data(size + sizeof(wchar_t), 0);
        DWORD dataSize = size;
        // The first call wrote the name's length here, so it must be set back to the buffer size.
        nameLength = sizeof name / sizeof name[0];
        if (::RegEnumValueW(source, index, name, &nameLength, nullptr, &type, data.data(), &dataSize) !=
            ERROR_SUCCESS) {
            ok = false;
            continue;
        }
        if (IsTextType(type)) {
            // Example: 12 bytes holding five characters and a terminator give six characters; the
            // loop below strips the zero, leaving five.
            VLString text(reinterpret_cast<const wchar_t*>(data.data()), static_cast<int>(dataSize / sizeof(wchar_t)));
            // A stored terminator is not part of the text.
            while (!text.IsEmpty() && text[text.GetLength() - 1] == L'\0')
                text = text.Left(text.GetLength() - 1);
            VLString replaced = record.Apply(text);
            // Written back with the original type and one terminator: five characters take 12
            // bytes.
            ok &= ::RegSetValueExW(target, name, 0, type, reinterpret_cast<const BYTE*>(replaced.GetString()),
                                   static_cast<DWORD>((replaced.GetLength() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        } else {
            ok &= ::RegSetValueExW(target, name, 0, type, data.data(), dataSize) == ERROR_SUCCESS;
        }
    }
    // Sub-keys, names first: the copy must not see keys it made itself.
    VLStringArray names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // Registry key names are at most 255 characters, so 256 holds any name with its
        // terminator.
        DWORD length = 256;
        LONG rc = ::RegEnumKeyExW(source, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        // Any other error skips that name without marking a failure.
        if (rc == ERROR_SUCCESS)
            names.Add(VLString(name, static_cast<int>(length)));
    }
    for (int i = 0; i < names.GetCount(); ++i) {
        if (exclusions && exclusions->Contains(names[i].GetString(), false))
            continue;
        VLRegistryKey from;
        VLRegistryKey to;
        if (from.Open(source, names[i].GetString(), KEY_READ) != ERROR_SUCCESS ||
            to.Create(target, names[i].GetString()) != ERROR_SUCCESS) {
            ok = false;
            continue;
        }
        // Exclusions apply to the top level only; deeper keys are copied whole.
        ok &= CopyTree(from.GetHandle(), to.GetHandle(), nullptr, record);
    }
    return ok;
}

}  // namespace

VLString CMigrationRecord::Apply(const VLString& text) const
{
    const int count = oldTexts.GetCount();
    // With no pairs, or an empty text, the text is returned unchanged.
    if (count == 0 || text.IsEmpty())
        return text;
    std::vector<const wchar_t*> patterns;
    std::vector<const wchar_t*> replacements;
    for (int i = 0; i < count; ++i) {
        patterns.push_back(oldTexts[i].GetString());
        // newTexts is indexed up to the count of oldTexts, so it must hold at least as many
        // entries.
        replacements.push_back(newTexts[i].GetString());
    }
    VLString result = text;
    result.ReplaceMany(patterns.data(), replacements.data(), count, false);
    return result;
}

CPreviousVersionMigration::CPreviousVersionMigration(const CInstallContext& context, const VLString& appDataFolder)
    : m_context(context),
      m_appDataFolder(VLPath::AddTrailingBackslash(appDataFolder))
{
}

VLString CPreviousVersionMigration::ProductAppDataFolder(const VLString& processRecordFolder,
                                                         const VLString& productNameForm3)
{
    // A given process-record folder wins over the default below the user's application data
    // folder.
    if (!processRecordFolder.IsEmpty())
        return VLPath::AddTrailingBackslash(processRecordFolder);
    VLString folder = VLPath::AddTrailingBackslash(VLFolders::GetAppDataFolder());
    return folder + L"Velmora Labs\\" + productNameForm3 + L"\\";
}

bool CPreviousVersionMigration::Run()
{
    // Only a fresh install that allows upgrading and is not portable migrates.
    if (m_context.ExistingInstall || m_context.NoUpgrade || m_context.Portable)
        return false;
    // Written for this major version only.
    if (m_context.Product.NameForm3 != kNewName)
        return false;

    bool migrated = false;
    VLString oldDataFolder = m_appDataFolder;
    // The old data folder is this one's path with the current product name replaced by the old
    // one.
    oldDataFolder.Replace(kNewName, kOldName);
    migrated |= TransferLibrary(oldDataFolder);

    CMigrationRecord record;
    record.Add(kOldName, kNewName);
    VLRegistryKey installer;
    VLString oldFolder;
    if (installer.Open(HKEY_CURRENT_USER, (VLString(kPreviousKey) + L"\\Installer").GetString()) == ERROR_SUCCESS)
        oldFolder = installer.ReadString(L"Install Directory");
    // Paths to the old folder inside copied text values are rewritten to the new destination; a
    // different old folder alone counts as migrated.
    if (!oldFolder.IsEmpty() && oldFolder != m_context.DestinationFolder) {
        record.Add(oldFolder, m_context.DestinationFolder);
        migrated = true;
    }

    // Installer and Dependencies below the old key are not copied.
    const VLStringArray exclusions{L"Installer", L"Dependencies"};
    if (CopyRegistryTree(HKEY_CURRENT_USER, kPreviousKey, HKEY_CURRENT_USER, kCurrentKey, &exclusions, record)) {
        migrated = true;
        VLRegistryKey properties;
        if (properties.Open(HKEY_CURRENT_USER, (VLString(kCurrentKey) + L"\\Properties").GetString(),
                            KEY_READ | KEY_WRITE) == ERROR_SUCCESS) {
            // The copied library entries are dropped; TransferLibrary handles the library folder
            // itself.
            properties.DeleteValue(L"Library");
            properties.DeleteKeyTree(L"Libraries");
        }
    }

    // Runs whether or not anything else was migrated, and does not count toward the result.
    CopySharedTvSettings(oldDataFolder);
    VLLog::WriteFormat(L"Migration", L"Previous version %s", migrated ? L"carried over" : L"not found");
    return migrated;
}

bool CPreviousVersionMigration::TransferLibrary(const VLString& oldDataFolder)
{
    VLRegistryKey properties;
    VLString library;
    if (properties.Open(HKEY_CURRENT_USER, (VLString(kPreviousKey) + L"\\Properties").GetString()) == ERROR_SUCCESS)
        library = properties.ReadString(L"Library");
    if (library.IsEmpty())
        return false;
    VLPropertyMap map;
    if (!map.FromXML(library, L"XMLPH", 1.0))
        return false;
    VLString path = map.Get(L"LibraryPath");
    // The placeholder in the stored path is resolved against the old data folder.
    path.Replace(L"[App Data Path]", oldDataFolder.GetString());
    if (path.IsEmpty() || !VLFileSystem::DirectoryExists(path))
        return false;
    VLMoveCopyDirectory transfer;
    bool ok = transfer.Move(path, m_appDataFolder + L"Library\\");
    VLLog::WriteFormat(L"Migration", L"Library %s moved to %sLibrary\\: %s", path.GetString(),
                       m_appDataFolder.GetString(), ok ? L"done" : L"incomplete");
    // True once a move was tried, even an incomplete one, which is only logged.
    return true;
}

void CPreviousVersionMigration::CopySharedTvSettings(const VLString& oldDataFolder)
{
    const wchar_t kName[] = L"TV Shared Settings.ini";
    VLString source = oldDataFolder + L"Settings\\" + kName;
    VLString targetFolder = m_appDataFolder + L"Settings\\";
    if (!VLFileSystem::FileExists(source))
        return;
    VLFileSystem::EnsureDirectory(targetFolder);
    // An existing file of this version is the user's: never overwritten.
    ::CopyFileW(VLPath::ApplyLongPathRule(source).GetString(),
                VLPath::ApplyLongPathRule(targetFolder + kName).GetString(), TRUE);
}

bool CPreviousVersionMigration::CopyRegistryTree(HKEY sourceRoot, const VLString& sourcePath, HKEY targetRoot,
                                                 const VLString& targetPath, const VLStringArray* exclusions,
                                                 const CMigrationRecord& record)
{
    VLRegistryKey source;
    if (source.Open(sourceRoot, sourcePath.GetString(), KEY_READ) != ERROR_SUCCESS)
        return false;
    VLRegistryKey target;
    if (target.Create(targetRoot, targetPath.GetString()) != ERROR_SUCCESS)
        return false;
    // Empty the target first: the copy replaces it.
    VLStringArray values;
    VLString name;
    // Names are gathered before deleting, because deleting while enumerating by index would shift
    // the indices and skip entries.
    for (DWORD i = 0; target.EnumValueName(i, name); ++i)
        values.Add(name);
    for (int i = 0; i < values.GetCount(); ++i)
        target.DeleteValue(values[i].GetString());
    VLStringArray keys;
    for (DWORD i = 0; target.EnumKeyName(i, name); ++i)
        keys.Add(name);
    for (int i = 0; i < keys.GetCount(); ++i)
        target.DeleteKeyTree(keys[i].GetString());
    return CopyTree(source.GetHandle(), target.GetHandle(), exclusions, record);
}
