/*
 * Stores the product's settings in the registry. CSettingsStore builds key paths under its product
 * key in the current user's or the machine's hive. It hands out CRegistrySection objects that wrap
 * an open key and read, write, list and remove its values and sub-keys. Callers release a section
 * with Release when they are done with it. The store can also move a whole section and its
 * sub-keys to another path. It can import ".settings" text files, whose "[section]" lines open
 * user sections and whose "name=value" lines write values.
 */
#include "SettingsStore.h"

#include "ToolsSinks.h"
#include "VLFileLoaderText.h"
#include "VLHandle.h"
#include "VLStringArray.h"

bool CRegistrySection::GetPath(IVLTextSink& out)
{
    SinkSet(out, m_path);
    return true;
}

int CRegistrySection::GetInt(const wchar_t* name, int defaultValue)
{
    DWORD type = 0, size = 0;
    if (!m_key.QueryValue(name, &type, &size))
        return defaultValue;
    // Only DWORD and string values are read. A string is parsed with ToInt, and any other type
    // gives the default.
    if (type == REG_DWORD) {
        DWORD value = 0;
        return m_key.ReadDword(name, value) ? static_cast<int>(value) : defaultValue;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return m_key.ReadString(name).ToInt();
    return defaultValue;
}

void CRegistrySection::GetText(const wchar_t* name, const wchar_t* defaultValue, IVLTextSink& out)
{
    DWORD type = 0, size = 0;
    if (!m_key.QueryValue(name, &type, &size) || (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_DWORD)) {
        out.Set(defaultValue != nullptr ? defaultValue : L"", -1);
        return;
    }
    SinkSet(out, m_key.ReadString(name, defaultValue));
}

bool CRegistrySection::SetInt(const wchar_t* name, int value)
{
    return m_key.WriteDword(name, static_cast<DWORD>(value)) == ERROR_SUCCESS;
}

bool CRegistrySection::SetText(const wchar_t* name, const wchar_t* value)
{
    return m_key.WriteString(name, value != nullptr ? value : L"") == ERROR_SUCCESS;
}

bool CRegistrySection::SetTextOfKind(const wchar_t* name, const wchar_t* value, int kind)
{
    // Kind 2 writes an expandable string, and every other kind writes a plain string.
    if (kind == 2)
        return m_key.WriteExpandString(name, value != nullptr ? value : L"") == ERROR_SUCCESS;
    return SetText(name, value);
}

bool CRegistrySection::RemoveValue(const wchar_t* name)
{
    LONG rc = m_key.DeleteValue(name);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;  // absent counts as removed
}

bool CRegistrySection::RemoveAllValues()
{
    VLStringArray names;
    VLString name;
    // All names are collected before any is removed, because removing values while enumerating by
    // index would shift later values down and skip some. A failure does not stop the other
    // removals.
    for (DWORD i = 0; m_key.EnumValueName(i, name); ++i)
        names.Add(name);
    bool ok = true;
    for (int i = 0; i < names.GetCount(); ++i)
        ok &= RemoveValue(names[i]);
    return ok;
}

bool CRegistrySection::RemoveSection(const wchar_t* name)
{
    LONG rc = m_key.DeleteKeyTree(name);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool CRegistrySection::CreateSection(const wchar_t* name)
{
    VLRegistryKey sub;
    return sub.Create(m_key, name) == ERROR_SUCCESS;
}

void CRegistrySection::ListSections(IVLListSink& out)
{
    VLString name;
    for (DWORD i = 0; m_key.EnumKeyName(i, name); ++i)
        out.Add(name, name.GetLength(), 0);
}

void CRegistrySection::ListValues(IVLListSink& out)
{
    VLString name;
    for (DWORD i = 0; m_key.EnumValueName(i, name); ++i) {
        DWORD type = 0, size = 0;
        // If the type query fails, the value is listed with type 0.
        m_key.QueryValue(name, &type, &size);
        out.Add(name, name.GetLength(), type);
    }
}

namespace {

HKEY ScopeRoot(int scope)
{
    // Any scope other than the user's maps to the machine's hive, but FullPath has already
    // rejected unknown scopes for every caller in this file except OpenRegistryKey, which takes
    // its root directly.
    return scope == kVLScopeUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

bool Deleted(LONG rc)
{
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

// Moves the sub-keys of source into target (each removed once it arrived
// whole), then copies the values unchanged. True when everything arrived.
bool MoveKeyContents(VLRegistryKey& source, VLRegistryKey& target)
{
    bool ok = true;
    VLStringArray subKeys;
    VLString name;
    // Sub-key names are collected first, because the loop below deletes sub-keys, which would
    // shift enumeration indices. A sub-key that fails to move stays in the source, and the rest
    // are still moved.
    for (DWORD i = 0; source.EnumKeyName(i, name); ++i)
        subKeys.Add(name);
    for (int i = 0; i < subKeys.GetCount(); ++i) {
        VLRegistryKey from, to;
        if (from.Create(source, subKeys[i], false) != ERROR_SUCCESS || to.Create(target, subKeys[i]) != ERROR_SUCCESS ||
            !MoveKeyContents(from, to)) {
            ok = false;
            continue;
        }
        from.Close();
        ok &= Deleted(source.DeleteKeyTree(subKeys[i]));
    }
    // Values are only copied here. They leave the source when MoveSection deletes the source key.
    for (DWORD i = 0; source.EnumValueName(i, name); ++i) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ok &= source.ReadValue(name, type, data) &&
              target.WriteValue(name, type, data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    }
    return ok;
}

VLString WithoutTrailingBackslashes(const wchar_t* path)
{
    VLString text = path != nullptr ? path : L"";
    text.TrimTrailingBackslashes();
    return text;
}

}  // namespace

VLString CSettingsStore::FullPath(const wchar_t* path, int scope) const
{
    // An empty result means failure to every caller. With product key "P" and path "Properties"
    // the result is "P\Properties", and an empty path gives "P" itself.
    if (m_productKey.IsEmpty() || (scope != kVLScopeUser && scope != kVLScopeMachine))
        return VLString();
    VLString full = m_productKey;
    if (path != nullptr && path[0] != 0) {
        full += L'\\';
        full += path;
    }
    return full;
}

IVLSection* CSettingsStore::OpenSection(const wchar_t* path, int scope)
{
    VLString full = FullPath(path, scope);
    VLRegistryKey key;
    if (full.IsEmpty() || key.Create(ScopeRoot(scope), full) != ERROR_SUCCESS)
        return nullptr;
    return new CRegistrySection(std::move(key), full);
}

IVLSection* CSettingsStore::OpenExistingSection(const wchar_t* path, int scope)
{
    VLString full = FullPath(path, scope);
    VLRegistryKey key;
    if (full.IsEmpty() || key.Create(ScopeRoot(scope), full, false) != ERROR_SUCCESS)
        return nullptr;
    return new CRegistrySection(std::move(key), full);
}

bool CSettingsStore::MoveSection(const wchar_t* from, const wchar_t* to, int scope)
{
    // Trailing backslashes are trimmed, so "A\" and "A" name the same section and the last path
    // part used for the delete below is never empty.
    const VLString source = WithoutTrailingBackslashes(from), target = WithoutTrailingBackslashes(to);
    // Moving a section into itself would copy what it is still copying.
    if (source.IsEmpty() || target.IsEmpty() || target.CompareNoCase(source) == 0 ||
        target.StartsWith(source + L"\\", false))
        return false;
    const VLString sourcePath = FullPath(source, scope), targetPath = FullPath(target, scope);
    if (sourcePath.IsEmpty())
        return false;
    VLRegistryKey sourceKey, targetKey;
    const LONG opened = sourceKey.Create(ScopeRoot(scope), sourcePath, false);
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;  // nothing to move
    if (opened != ERROR_SUCCESS || targetKey.Create(ScopeRoot(scope), targetPath) != ERROR_SUCCESS ||
        !MoveKeyContents(sourceKey, targetKey))
        return false;
    // The source key is closed before its parent deletes it. The deletion happens only after
    // everything arrived, so a partial move leaves the source in place.
    sourceKey.Close();
    const int slash = sourcePath.ReverseFind(L'\\');
    VLRegistryKey parent;
    return parent.Create(ScopeRoot(scope), sourcePath.Left(slash), false) == ERROR_SUCCESS &&
           Deleted(parent.DeleteKeyTree(sourcePath.Mid(slash + 1)));
}

IVLSection* CSettingsStore::OpenRegistryKey(HKEY root, const wchar_t* path, bool create)
{
    VLRegistryKey key;
    if (key.Create(root, path != nullptr ? path : L"", create) != ERROR_SUCCESS)
        return nullptr;
    // The path is reported as given, relative to the root that was passed in and not to the
    // product key.
    return new CRegistrySection(std::move(key), VLString(path != nullptr ? path : L""));
}

bool CSettingsStore::ImportFile(const wchar_t* path)
{
    VLString text;
    if (!VLLoadTextFile(path, text))
        return false;
    text.Replace(L'\r', L'\n');
    VLStringArray lines;
    lines.Split(text, L"\n", true);
    IVLSection* section = nullptr;
    bool ok = true;
    for (int i = 0; i < lines.GetCount(); ++i) {
        const VLString& line = lines[i];
        if (line.IsEmpty() || line[0] == L';' || line[0] == L'#')
            continue;
        if (line[0] == L'[' && line.GetLast() == L']') {
            if (section != nullptr)
                section->Release();
            // The previous section is released first. If opening fails, section becomes null and
            // every value line up to the next header fails.
            section = OpenSection(line.Mid(1, line.GetLength() - 2), kVLScopeUser);
            ok &= section != nullptr;
            continue;
        }
        const int equals = line.Find(L'=');
        if (equals <= 0 || section == nullptr) {
            ok = false;  // keep going: import what can be imported
            continue;
        }
        VLString name = line.Left(equals), value = line.Mid(equals + 1);
        name.Trim();
        value.Trim();
        // "Count = dword:5" writes the number 5 with SetInt. Every other value is written as text
        // after trimming.
        if (value.StartsWith(L"dword:", false))
            ok &= section->SetInt(name, value.Mid(6).ToInt());
        else
            ok &= section->SetText(name, value);
    }
    if (section != nullptr)
        section->Release();
    return ok;
}

bool CSettingsStore::ImportDefaults(const wchar_t* folder)
{
    VLString base = folder != nullptr ? folder : L"";
    if (base.IsEmpty())
        return false;
    if (base.GetLast() != L'\\')
        base += L'\\';
    WIN32_FIND_DATAW found{};
    // Only files directly in the folder that match "*.settings" are imported, and directories are
    // skipped. If the folder has no such file, the result is false.
    VLUniqueFind find(::FindFirstFileW(base + L"*.settings", &found));
    if (!find)
        return false;
    bool ok = true;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ok &= ImportFile(base + found.cFileName);
    } while (::FindNextFileW(find.Get(), &found));
    return ok;
}
