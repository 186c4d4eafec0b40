/*
 * Scans the machine's uninstall records for the product's family. A record counts only when its
 * name starts with the family prefix and its publisher is one of two accepted names. The record
 * named exactly like the product marks an existing install; otherwise a free record name is
 * chosen. Each other family record's install location is appended to PreviousLocations.
 */
#include "ExistingInstallation.h"

#include "VLPath.h"

namespace {

const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

bool StartsWithNoCase(const VLString& text, const VLString& prefix)
{
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

}  // namespace

void DetectExistingInstallation(const VLToolsHost& services, InstallOptionsData& options)
{
    VLString familyPrefix = services.GetProductName(2);
    VLString recordName = services.GetProductName(3);

    VLSettingsSection uninstall = services.OpenRegistryKey(HKEY_LOCAL_MACHINE, kUninstallKey);
    VLStringArray names = uninstall.ListSections();
    VLStringArray family;
    VLString ownRecord;
    bool found = false;
    for (int i = 0; i < names.GetCount(); ++i) {
        const VLString& name = names[i];
        if (!StartsWithNoCase(name, familyPrefix))
            continue;
        VLSettingsSection record =
            services.OpenRegistryKey(HKEY_LOCAL_MACHINE, (VLString(kUninstallKey) + L"\\" + name).GetString());
        VLString publisher = record.GetText(L"Publisher", L"");
        if (publisher.CompareNoCase(L"Velmora, Inc.") != 0 && publisher.CompareNoCase(L"Velmora Labs, Inc.") != 0)
            continue;
        if (name == recordName) {
            ownRecord = name;
            found = true;
        } else {
            family.Add(name);
        }
    }

    if (found) {
        options.ExistingInstall = true;
        options.ExistingUninstallKey = ownRecord;
    } else {
        options.ExistingInstall = false;
        VLString key = recordName;
        // Without an own record, the name's number suffix is raised until no family record uses
        // it, so the new record does not take a sibling's name.
        while (family.Find(key.GetString(), false) >= 0)
            key.IncrementNumberSuffix();
        options.ExistingUninstallKey = key;
    }

    for (int i = 0; i < family.GetCount(); ++i) {
        VLSettingsSection record =
            services.OpenRegistryKey(HKEY_LOCAL_MACHINE, (VLString(kUninstallKey) + L"\\" + family[i]).GetString());
        VLString location = record.GetText(L"InstallLocation", L"");
        if (!location.IsEmpty())
            location = VLPath::AddTrailingBackslash(location);
        // Empty locations are kept too, one entry per family record in listing order.
        options.PreviousLocations.Add(location);
    }
}

