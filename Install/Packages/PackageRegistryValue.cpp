/*
 * Turns a REGISTRY command parameter into a PackageRegistryValue and writes it. Parsing
 * substitutes the product name, splits on "|", maps the root name through kRoots and fills in the
 * program folder in the data. Writing creates or opens the key, stores the text and logs the error
 * code when either step fails.
 */
#include "PackageRegistryValue.h"

#include "VLLog.h"
#include "VLPath.h"
#include "VLRegistryKey.h"
#include "VLStringArray.h"

namespace {

struct RootName {
    const wchar_t* name;
    HKEY root;
};

const RootName kRoots[] = {
    {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},     {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {L"HKEY_USERS", HKEY_USERS},
    {L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
};

}  // namespace

bool ParsePackageRegistryValue(const VLString& parameter, const VLString& productName, const VLString& programFolder,
                               PackageRegistryValue& value)
{
    VLString text = parameter;
    // The product name is substituted before splitting, so it may appear in any field.
    text.Replace(L"[NameWithVersion]", productName);
    VLStringArray fields;
    if (fields.Split(text, L"|") < 4)
        return false;
    // The reset comes after the field-count check. A false return leaves `value` as it was, and a
    // true one keeps nothing from an earlier parse.
    value = PackageRegistryValue();
    for (const RootName& root : kRoots) {
        // An unmatched root name keeps the default root set by the reset.
        if (fields[0] == root.name)
            value.Root = root.root;
    }
    value.Key = fields[1];
    value.Name = fields[2];
    // Splitting the data too would cut a value that itself holds "|".
    VLStringArray data;
    // For example, "HKEY_CURRENT_USER|Software\X|Cmd|a|b" gives Data "a|b".
    for (int i = 3; i < fields.GetCount(); ++i)
        data.Add(fields[i]);
    value.Data = data.Join(L"|");
    // A program folder "C:\Prog\" becomes "C:\Prog", so "[PROGRAMPATH]\x.exe" turns into
    // "C:\Prog\x.exe" without a doubled backslash.
    const VLString folder = VLPath::RemoveTrailingBackslash(programFolder);
    value.Data.Replace(L"[PROGRAMPATH]", folder);
    value.Data.Replace(L"<PROGRAMPATH>", folder);
    return true;
}

bool WritePackageRegistryValue(const PackageRegistryValue& value)
{
    VLRegistryKey key;
    LONG result = key.Create(value.Root, value.Key);
    // The write is tried only after the key opened, and `result` keeps whichever call failed for
    // the log.
    if (result == ERROR_SUCCESS)
        result = key.WriteString(value.Name, value.Data);
    if (result != ERROR_SUCCESS)
        VLLog::WriteFormat(L"CInstallPackage", L"REGISTRY: writing '%s' value '%s' failed, error %d", value.Key,
                           value.Name, result);
    return result == ERROR_SUCCESS;
}
