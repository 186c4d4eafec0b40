// Backups of values in shared shell keys: the oldest foreign value is kept,
// the product's own values are recognised, and removal puts things back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "CShellRegistration.h"
#include "RegistryProbe.h"

namespace {

// Registry path under HKEY_CURRENT_USER that each ScratchKey deletes and creates again, so every
// case starts from an empty key and leaves nothing behind.
const wchar_t kKey[] = L"Software\\VLBackupTest";

// Fixed identity that yields the expected strings below: the product name loses its space, and
// that name, a dot and "22" begin every name this version owns.
CShellIdentity Identity()
{
    CShellIdentity id;
    id.productName = L"Auralis Test";
    id.versionDesignation = L"22";
    id.productExtension = L"qbx";
    return id;
}

// Gives one case its own fresh key, open for reading and writing. Writes go through the handle,
// while Read looks the value up again by path through ReadProbe.
class ScratchKey {
public:
    ScratchKey()
    {
        // A run that stopped before its destructor may have left the key behind, so it is deleted
        // first to keep stale values out of the checks.
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key, nullptr);
    }
    ~ScratchKey()
    {
        RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    }
    HKEY Get() const { return m_key; }
    void Set(const wchar_t* name, const wchar_t* text)
    {
        // The byte count includes the terminating null: "audio" has 5 characters, so (5 + 1) × 2 =
        // 12 bytes.
        RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    ProbeValue Read(const wchar_t* name) const { return ReadProbe(HKEY_CURRENT_USER, kKey, name); }

private:
    HKEY m_key = nullptr;
};

// Builds the std::wstring from GetLength rather than a terminating null, so it can be compared
// with wide literals.
std::wstring W(const VLString& s)
{
    return std::wstring(s.GetString(), s.GetLength());
}

}  // namespace

// Name computations only; no registry key is opened.
TEST(ShellValueBackup, NamesOwnValuesAndProgIds)
{
    CShellRegistration reg(Identity());
    // A null or empty value name stands for the key's default value and becomes "Default". Spaces
    // are dropped from the value name, so "Content Type" becomes "ContentType".
    EXPECT_EQ(W(reg.BackupValueName(nullptr)), L"AuralisTest.22.Default.BAK");
    EXPECT_EQ(W(reg.BackupValueName(L"")), L"AuralisTest.22.Default.BAK");
    EXPECT_EQ(W(reg.BackupValueName(L"Content Type")), L"AuralisTest.22.ContentType.BAK");
    // Unlike the per-value names, there is no dot between the version and "FileAssoc".
    EXPECT_EQ(W(reg.DiscBackupValueName()), L"AuralisTest.22FileAssoc.BAK");

    struct Own {
        const wchar_t* text;
        bool own;
    };
    // A text counts as own when, cut at its last dot, it equals the product name and this version,
    // compared without regard to case. Another version, an unrelated name and the empty text are
    // all foreign.
    const Own owns[] = {
        {L"AuralisTest.22.File", true},  {L"auralistest.22.PLAYLIST", true},
        {L"AuralisTest.21.File", false}, {L"AuralisTest.22", false},  // cut at its last dot it is "AuralisTest"
        {L"Other.File", false},          {L"", false},
    };
    for (const Own& o : owns)
        EXPECT_EQ(reg.IsOwnValue(o.text), o.own) << VLString(o.text).ToUtf8();

    struct ProgId {
        const wchar_t* extension;
        const wchar_t* progId;
    };
    // The extension matches without regard to case and with or without its leading dot. The
    // identity's own extension maps to Mime, and an extension not listed falls back to File.
    const ProgId progIds[] = {
        {L".mpl", L"AuralisTest.22.Playlist"},  {L".WSZ", L"AuralisTest.22.Pack"},
        {L".rss", L"AuralisTest.22.Subscribe"}, {L".podcast", L"AuralisTest.22.Subscribe"},
        {L".xml", L"AuralisTest.22.Subscribe"}, {L".qbx", L"AuralisTest.22.Mime"},
        {L"qbx", L"AuralisTest.22.Mime"},       {L".mp3", L"AuralisTest.22.File"},
    };
    for (const ProgId& p : progIds)
        EXPECT_EQ(W(reg.ProgIdForExtension(p.extension)), p.progId) << VLString(p.extension).ToUtf8();
}

TEST(ShellValueBackup, ExistingBackupIsNeverOverwritten)
{
    CShellRegistration reg(Identity());
    ScratchKey key;
    key.Set(nullptr, L"Foreign.File");

    // First run: the foreign default value is copied to the backup name, and then the product's
    // value is written.
    reg.SetValueWithBackup(key.Get(), nullptr, L"AuralisTest.22.File", true);
    EXPECT_EQ(key.Read(nullptr), ProbeValue::Text(L"AuralisTest.22.File"));
    EXPECT_EQ(key.Read(L"AuralisTest.22.Default.BAK"), ProbeValue::Text(L"Foreign.File"));

    // Another program takes the value over; the next run keeps the first backup.
    key.Set(nullptr, L"Intruder.File");
    reg.SetValueWithBackup(key.Get(), nullptr, L"AuralisTest.22.File", true);
    EXPECT_EQ(key.Read(nullptr), ProbeValue::Text(L"AuralisTest.22.File"));
    EXPECT_EQ(key.Read(L"AuralisTest.22.Default.BAK"), ProbeValue::Text(L"Foreign.File"));

    // Restoring puts the oldest foreign value back and drops the backup.
    reg.RestoreValueFromBackup(key.Get(), nullptr, true);
    EXPECT_EQ(key.Read(nullptr), ProbeValue::Text(L"Foreign.File"));
    EXPECT_EQ(key.Read(L"AuralisTest.22.Default.BAK"), ProbeValue::Missing());
}

TEST(ShellValueBackup, SetAndRestoreCases)
{
    CShellRegistration reg(Identity());
    {
        // The same text: nothing is backed up or written.
        ScratchKey key;
        key.Set(L"Content Type", L"audio/x-qbx");
        // The value already holds the same text.
        reg.SetValueWithBackup(key.Get(), L"Content Type", L"audio/x-qbx", true);
        EXPECT_EQ(key.Read(L"AuralisTest.22.ContentType.BAK"), ProbeValue::Missing());
    }
    {
        // Without back up the value is simply written.
        ScratchKey key;
        key.Set(L"PerceivedType", L"audio");
        // False turns the backup off. An empty string is still written as data, unlike the null
        // data in the next case.
        reg.SetValueWithBackup(key.Get(), L"PerceivedType", L"", false);
        EXPECT_EQ(key.Read(L"PerceivedType"), ProbeValue::Text(L""));
        EXPECT_EQ(key.Read(L"AuralisTest.22.PerceivedType.BAK"), ProbeValue::Missing());
    }
    {
        // No data: the value is backed up and removed.
        ScratchKey key;
        key.Set(L"CLSID", L"{0000}");
        // Null data with backup on: the old text moves to the backup name and the value itself is
        // deleted.
        reg.SetValueWithBackup(key.Get(), L"CLSID", nullptr, true);
        EXPECT_EQ(key.Read(L"CLSID"), ProbeValue::Missing());
        EXPECT_EQ(key.Read(L"AuralisTest.22.CLSID.BAK"), ProbeValue::Text(L"{0000}"));
    }
    {
        // No backup: deleted only when asked.
        ScratchKey key;
        key.Set(L"Extension", L".qbx");
        // With no backup present, the last argument decides: false keeps the value, true deletes
        // it.
        reg.RestoreValueFromBackup(key.Get(), L"Extension", false);
        EXPECT_EQ(key.Read(L"Extension"), ProbeValue::Text(L".qbx"));
        reg.RestoreValueFromBackup(key.Get(), L"Extension", true);
        EXPECT_EQ(key.Read(L"Extension"), ProbeValue::Missing());
    }
    // A key that is not open is left alone.
    reg.SetValueWithBackup(nullptr, nullptr, L"x", true);
    // Null keys: these calls only have to return without touching the registry.
    reg.RestoreValueFromBackup(nullptr, nullptr, true);
    reg.PurgeBackupValues(nullptr);
}

TEST(ShellValueBackup, PurgeRemovesThisVersionsValuesOnly)
{
    CShellRegistration reg(Identity());
    ScratchKey key;
    // This identity's backup names, one in lower case to show that matching ignores case, plus the
    // disc backup name.
    const wchar_t* mine[] = {L"AuralisTest.22.Default.BAK", L"auralistest.22.PerceivedType.BAK",
                             L"AuralisTest.22FileAssoc.BAK"};
    // An older version's backup, a plain name and a bare product name, none of which the purge may
    // remove.
    const wchar_t* others[] = {L"AuralisTest.21.Default.BAK", L"Other", L"AuralisTest"};
    for (const wchar_t* n : mine)
        key.Set(n, L"x");
    for (const wchar_t* n : others)
        key.Set(n, L"x");
    // Every value above holds "x"; the purge must delete exactly the first group.
    reg.PurgeBackupValues(key.Get());
    for (const wchar_t* n : mine)
        EXPECT_EQ(key.Read(n), ProbeValue::Missing()) << VLString(n).ToUtf8();
    for (const wchar_t* n : others)
        EXPECT_EQ(key.Read(n), ProbeValue::Text(L"x")) << VLString(n).ToUtf8();
}
