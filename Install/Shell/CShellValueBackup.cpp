// Backups of values in shared shell keys (part of CShellRegistration).
#include "CShellRegistration.h"

#include <vector>

namespace {

// A null name and an empty name both mean the key's default value; callers turn either into
// nullptr before calling the registry API.
bool IsDefaultName(const wchar_t* name)
{
    return name == nullptr || *name == L'\0';
}

// The REG_SZ text of a value; false when it is missing or of another type.
bool ReadText(HKEY key, const wchar_t* name, VLString& text)
{
    // The first query only gets the type and byte size; values that are not REG_SZ are rejected
    // before any buffer is allocated.
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // One extra zeroed wchar_t keeps the text terminated even when the stored data lacks a null; a
    // 10-byte value gets a 6-character buffer.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    text = VLString(buffer.data());
    return true;
}

// The type is not checked, so a value of any type counts as present.
bool ValueExists(HKEY key, const wchar_t* name)
{
    return ::RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The byte count includes the terminating null: 3 characters give 8 bytes.
void WriteText(HKEY key, const wchar_t* name, const VLString& text)
{
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                     static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t)));
}

}  // namespace

// For example, with m_productWithVersion "Foo 2" and a null name, this returns "Foo2.Default.BAK";
// spaces are removed from the whole result, including the name part.
VLString CShellRegistration::BackupValueName(const wchar_t* name) const
{
    VLString backup = m_productWithVersion;
    backup += L'.';
    backup += IsDefaultName(name) ? L"Default" : name;
    backup += L".BAK";
    backup.Remove(L' ');
    return backup;
}

VLString CShellRegistration::DiscBackupValueName() const
{
    VLString backup = m_productWithVersion;
    backup += L"FileAssoc.BAK";
    backup.Remove(L' ');
    return backup;
}

// Compares the text before the last dot without regard to case, so "foo 2.File" matches "Foo 2";
// text with no dot is compared whole.
bool CShellRegistration::IsOwnValue(const VLString& text) const
{
    int dot = text.ReverseFind(L'.');
    VLString stem = dot < 0 ? text : text.Left(dot);
    return stem.CompareNoCase(m_productWithVersion.GetString()) == 0;
}

// A missing leading dot is added first, so "mpl" and ".mpl" both give ".Playlist". The
// subscription loop runs last and overrides earlier choices: "XML" gives ".Subscribe", and
// anything unmatched gives ".File".
VLString CShellRegistration::ProgIdForExtension(const VLString& extension) const
{
    VLString e = extension;
    if (e.IsEmpty() || e[0] != L'.')
        e = VLString(L".") + e;
    const wchar_t* suffix = L".File";
    static const wchar_t* const kSubscriptions[] = {L".feed",    L".itpc", L".opml", L".pcast",
                                                    L".podcast", L".rss",  L".xml"};
    if (e.EqualsNoCase(L".mpl"))
        suffix = L".Playlist";
    else if (e.EqualsNoCase(L".wsz"))
        suffix = L".Pack";
    else if (e.EqualsNoCase(m_productExtension.GetString()))
        suffix = L".Mime";
    for (const wchar_t* s : kSubscriptions) {
        if (e.EqualsNoCase(s))
            suffix = L".Subscribe";
    }
    return m_productWithVersion + suffix;
}

void CShellRegistration::SetValueWithBackup(HKEY key, const wchar_t* name, const wchar_t* data, bool backUp) const
{
    if (!key)
        return;
    const wchar_t* valueName = IsDefaultName(name) ? nullptr : name;
    VLString current;
    // Only an existing REG_SZ value is backed up, and only when no backup exists yet, so repeated
    // calls keep the first original. An unchanged value returns early with neither a write nor a
    // backup.
    if (backUp && ReadText(key, valueName, current)) {
        if (data && current == data)
            return;
        VLString backup = BackupValueName(name);
        if (!ValueExists(key, backup.GetString()))
            WriteText(key, backup.GetString(), current);
    }
    // A null data deletes the value instead of writing it.
    if (data)
        WriteText(key, valueName, VLString(data));
    else
        ::RegDeleteValueW(key, valueName);
}

void CShellRegistration::RestoreValueFromBackup(HKEY key, const wchar_t* name, bool deleteIfNoBackup) const
{
    if (!key)
        return;
    const wchar_t* valueName = IsDefaultName(name) ? nullptr : name;
    VLString backup = BackupValueName(name);
    VLString text;
    // A found backup is written back and then deleted. Without one, the value is deleted only when
    // deleteIfNoBackup asks for it.
    if (ReadText(key, backup.GetString(), text)) {
        WriteText(key, valueName, text);
        ::RegDeleteValueW(key, backup.GetString());
    } else if (deleteIfNoBackup) {
        ::RegDeleteValueW(key, valueName);
    }
}

void CShellRegistration::PurgeBackupValues(HKEY key) const
{
    // With an empty prefix every value name would match and be deleted, hence the early return.
    if (!key || m_productWithVersion.IsEmpty())
        return;
    // Names first, deletions after: deleting while enumerating shifts the indexes.
    VLStringArray doomed;
    // 16384 characters holds the longest registry value name plus its terminator.
    wchar_t name[16384];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name / sizeof name[0];
        LONG rc = ::RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        // A failure on one index skips that value and moves to the next.
        if (rc != ERROR_SUCCESS)
            continue;
        // On success the API returns the length without the terminator, so n holds exactly the
        // name.
        VLString n(name, static_cast<int>(length));
        if (n.GetLength() >= m_productWithVersion.GetLength() &&
            n.Left(m_productWithVersion.GetLength()).CompareNoCase(m_productWithVersion.GetString()) == 0)
            doomed.Add(n);
    }
    for (int i = 0; i < doomed.GetCount(); ++i)
        ::RegDeleteValueW(key, doomed[i].GetString());
}
