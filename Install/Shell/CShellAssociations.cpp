// Associating one extension, MIME type, URL protocol or disc type with the
// product, and handing it back (part of CShellRegistration). Values the
// product overwrites are kept in backup values and put back on removal; the
// product's own earlier values are recognised, so repeated runs neither back
// up the product's values nor lose the user's. Registry failures are silent:
// a key that cannot be opened is skipped and the next step runs.
#include "CShellRegistration.h"

#include <windows.h>

#include "CFileAssociationCatalog.h"
#include "VLRegistryKey.h"

namespace {

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;
constexpr REGSAM kMimeAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
const wchar_t kFileExts[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

// A name that becomes one registry key below HKEY_CLASSES_ROOT: never the
// root itself, never a path into other keys.
bool IsSingleKeyName(const VLString& name)
{
    return !name.IsEmpty() && name.Find(L'\\') < 0;
}

struct DiscType {
    const wchar_t* name;
    const wchar_t* shellClass;
    const wchar_t* commandSwitch;
};
const DiscType kDiscTypes[] = {
    {L"dvdvideodisc", L"DVD", L"/DVDVideo"},
    {L"bluraydisc", L"Bluray", L"/Bluray"},
    {L"cdaudiodisc", L"AudioCD", L"/AudioCD"},
};

}  // namespace

bool CShellRegistration::RegisterExtension(const VLString& extensionIn, bool install, const VLString& progIdIn)
{
    if (extensionIn.IsEmpty())
        return false;
    VLString extension = extensionIn;
    if (extension[0] != L'.')
        extension = VLString(L".") + extension;
    if (!IsSingleKeyName(extension))
        return false;

    VLStringArray types = CFileAssociationCatalog::Get().GetMimeTypes(extension, false);
    for (int i = 0; i < types.GetCount(); ++i)
        RegisterMimeType(types[i], install, extension);
    if (install && extension.EqualsNoCase(L".dat"))
        return false;  // never associated: too many programs use it for their own data

    VLString progId = progIdIn.IsEmpty() ? ProgIdForExtension(extension) : progIdIn;

    // Handing back only opens: it never leaves an empty key behind.
    VLRegistryKey key;
    if (key.Create(HKEY_CLASSES_ROOT, extension.GetString(), install, kReadWrite) == ERROR_SUCCESS) {
        HKEY handle = key.GetHandle();
        bool own = IsOwnValue(key.ReadString(nullptr));
        if (install) {
            // Empty perceived and content types keep the shell's handlers for
            // the perceived type from taking the extension over.
            SetValueWithBackup(handle, nullptr, progId.GetString(), !own);
            SetValueWithBackup(handle, L"PerceivedType", L"", !own);
            SetValueWithBackup(handle, L"Content Type", L"", !own);
        } else {
            if (own) {
                RestoreValueFromBackup(handle, nullptr, true);
                RestoreValueFromBackup(handle, L"PerceivedType", true);
                RestoreValueFromBackup(handle, L"Content Type", true);
            }
            PurgeBackupValues(handle);
        }
    }

    VLRegistryKey explorer;
    VLString explorerPath = VLString(kFileExts) + extension;
    if (explorer.Open(HKEY_CURRENT_USER, explorerPath.GetString(), kReadWrite) == ERROR_SUCCESS) {
        HKEY handle = explorer.GetHandle();
        bool own = IsOwnValue(explorer.ReadString(L"Progid"));
        if (install) {
            SetValueWithBackup(handle, L"Progid", progId.GetString(), !own);
        } else {
            if (own)
                RestoreValueFromBackup(handle, L"Progid", true);
            PurgeBackupValues(handle);
        }
    }

    if (install)
        m_apply = true;
    m_notify = true;
    return true;
}

bool CShellRegistration::RegisterMimeType(const VLString& type, bool install, const VLString& extensionIn)
{
    int slash = type.Find(L'/');
    if (slash < 0 || slash == type.GetLength() - 1)
        return false;
    VLString extension = extensionIn.IsEmpty() ? m_productExtension : extensionIn;
    extension.MakeLower();

    VLString path = VLString(L"Mime\\Database\\Content Type\\") + type;
    VLRegistryKey key;
    if (key.Create(HKEY_CLASSES_ROOT, path.GetString(), install, kMimeAccess) != ERROR_SUCCESS)
        return true;
    HKEY handle = key.GetHandle();
    if (install) {
        SetValueWithBackup(handle, L"Extension", extension.GetString(), true);
        SetValueWithBackup(handle, L"CLSID", nullptr, true);
    } else {
        RestoreValueFromBackup(handle, L"Extension", false);
        RestoreValueFromBackup(handle, L"CLSID", false);
        PurgeBackupValues(handle);
    }
    return true;
}

void CShellRegistration::RegisterProtocol(const VLString& protocolIn, bool install, const VLString& commandSwitch)
{
    VLString protocol = protocolIn;
    int scheme = protocol.Find(L"://");
    if (scheme >= 0)
        protocol = protocol.Left(scheme);
    // An empty name (a doubled ";" in the product's list) would write at the
    // root of HKEY_CLASSES_ROOT.
    if (!IsSingleKeyName(protocol))
        return;

    VLString description = VLString(L"URL: ") + protocol + L" Protocol";
    const VLString& program = m_launcherPath.IsEmpty() ? m_mainProgramPath : m_launcherPath;
    VLString command = VLString(L"\"") + program + L"\" " + commandSwitch + L" \"%L\"";

    VLRegistryKey protocolKey;
    VLRegistryKey commandKey;
    protocolKey.Create(HKEY_CLASSES_ROOT, protocol.GetString(), install, kReadWrite);
    VLString commandPath = protocol + L"\\shell\\open\\command\\";
    commandKey.Create(HKEY_CLASSES_ROOT, commandPath.GetString(), install, kReadWrite);

    DWORD type = 0;
    bool own = protocolKey.IsOpen() && protocolKey.QueryValue(L"URL Protocol", &type, nullptr) && type == REG_SZ &&
               protocolKey.ReadString(nullptr).EqualsNoCase(description.GetString()) &&
               protocolKey.ReadString(L"URL Protocol").IsEmpty() &&
               commandKey.ReadString(nullptr).EqualsNoCase(command.GetString());

    if (install) {
        if (!own) {
            SetValueWithBackup(protocolKey.GetHandle(), nullptr, description.GetString(), true);
            // A foreign "URL Protocol" is as empty as ours and would not be
            // kept: backed up as it is removed, then written anew.
            SetValueWithBackup(protocolKey.GetHandle(), L"URL Protocol", nullptr, true);
            SetValueWithBackup(protocolKey.GetHandle(), L"URL Protocol", L"", true);
            SetValueWithBackup(commandKey.GetHandle(), nullptr, command.GetString(), true);
        }
        return;
    }
    if (!own)
        return;
    RestoreValueFromBackup(protocolKey.GetHandle(), nullptr, true);
    RestoreValueFromBackup(protocolKey.GetHandle(), L"URL Protocol", true);
    RestoreValueFromBackup(commandKey.GetHandle(), nullptr, true);
    bool commandLeft = commandKey.QueryValue(nullptr, &type, nullptr) && type == REG_SZ;
    commandKey.Close();
    if (!commandLeft)
        protocolKey.DeleteKeyTree(L"shell");
    if (!protocolKey.QueryValue(nullptr, nullptr, nullptr) &&
        !protocolKey.QueryValue(L"URL Protocol", nullptr, nullptr)) {
        protocolKey.Close();
        VLRegistryKey classes;
        if (classes.Open(HKEY_CLASSES_ROOT, L"", kReadWrite) == ERROR_SUCCESS)
            classes.DeleteKeyTree(protocol.GetString());
    }
}

bool CShellRegistration::SetDiscHandler(const VLString& discType, const bool* install, bool* own)
{
    if (m_launcherPath.IsEmpty())
        return false;
    const DiscType* disc = nullptr;
    for (const DiscType& candidate : kDiscTypes) {
        if (discType.EqualsNoCase(candidate.name))
            disc = &candidate;
    }
    if (!disc)
        return false;

    VLString path = VLString(disc->shellClass) + L"\\shell\\play\\command";
    VLRegistryKey key;
    if (key.Create(HKEY_CLASSES_ROOT, path.GetString(), true, kReadWrite) != ERROR_SUCCESS)
        return false;
    VLString current = key.ReadString(nullptr);
    bool isOwn = current.FindNoCase(m_launcherPath.GetString(), 0, false) >= 0;
    if (own)
        *own = isOwn;
    if (install) {
        if (*install) {
            if (!isOwn)
                key.WriteString(DiscBackupValueName().GetString(), current.GetString());
            VLString command = VLString(L"\"") + m_launcherPath + L"\" " + disc->commandSwitch + L" \"%L\"";
            key.WriteString(nullptr, command.GetString());
            m_apply = true;
        } else if (isOwn) {
            // Another program's later command stays; the backup is used up.
            VLString backup = DiscBackupValueName();
            key.WriteString(nullptr, key.ReadString(backup.GetString()).GetString());
            key.DeleteValue(backup.GetString());
        }
        m_notify = true;
    }
    return true;
}

bool CShellRegistration::IsAssociated(const VLString& extensionIn)
{
    if (extensionIn.EqualsNoCase(L"cdaudiodisc") || extensionIn.EqualsNoCase(L"dvdvideodisc")) {
        // The disc test creates the play-command key when missing, as the
        // handler itself does; the flags are not touched without an install flag.
        bool own = false;
        SetDiscHandler(extensionIn, nullptr, &own);
        return own;
    }
    VLString extension = extensionIn;
    if (extension.IsEmpty() || extension[0] != L'.')
        extension = VLString(L".") + extension;
    if (!IsSingleKeyName(extension))
        return false;
    VLRegistryKey key;
    if (key.Open(HKEY_CLASSES_ROOT, extension.GetString(), KEY_READ) == ERROR_SUCCESS &&
        IsOwnValue(key.ReadString(nullptr)))
        return true;
    VLRegistryKey explorer;
    VLString explorerPath = VLString(kFileExts) + extension;
    return explorer.Open(HKEY_CURRENT_USER, explorerPath.GetString(), KEY_READ) == ERROR_SUCCESS &&
           IsOwnValue(explorer.ReadString(L"Progid"));
}
