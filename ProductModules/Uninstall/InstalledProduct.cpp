/*
 * Reads and deletes an installation's two registry records below a given root: the key named after
 * the record under kInstallationsKey, and the uninstall entry that the record names (or the record
 * name itself). Every key name is first checked to be non-empty and free of backslashes, so each
 * open and delete stays one level below its parent key. Reading fills CInstalledProduct, and
 * deleting works from those same fields.
 */
#include "InstalledProduct.h"

#include "ProductRecords.h"
#include "VLPath.h"
#include "VLRegistryKey.h"

namespace {

VLString RecordKeyPath(const VLString& recordName)
{
    return VLString(kInstallationsKey) + L"\\" + recordName;
}

bool IsSingleKeyName(const VLString& name)
{
    return !name.IsEmpty() && name.Find(L'\\') < 0;
}

// A missing key is already gone.
bool DeleteTree(HKEY root, const VLString& parent, const VLString& name)
{
    VLRegistryKey key;
    // The parent key is opened with write access so the subkey can be deleted. A missing parent
    // means the subkey is already gone.
    LONG rc = key.Open(root, parent.GetString(), KEY_READ | KEY_WRITE);
    if (rc == ERROR_FILE_NOT_FOUND)
        return true;
    if (rc != ERROR_SUCCESS)
        return false;
    rc = key.DeleteKeyTree(name.GetString());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

}  // namespace

VLString CInstalledProduct::RecordedProgramFolder() const
{
    // Either value alone is used as it stands. When both are set, they are compared ignoring case
    // and a trailing backslash: "C:\P" and "c:\p\" give "C:\P", while "C:\P" and "D:\P" give an
    // empty string.
    if (recordPath.IsEmpty())
        return installLocation;
    if (installLocation.IsEmpty())
        return recordPath;
    VLString a = VLPath::AddTrailingBackslash(recordPath);
    VLString b = VLPath::AddTrailingBackslash(installLocation);
    return a.EqualsNoCase(b) ? recordPath : VLString();
}

bool VLReadInstalledProduct(HKEY root, const VLString& recordName, CInstalledProduct& product)
{
    // The struct is reset so nothing from an earlier read survives. Both names are set before
    // validation, so a caller still has them after a failed read.
    product = CInstalledProduct();
    product.recordName = recordName;
    product.uninstallKey = recordName;
    if (!IsSingleKeyName(recordName))
        return false;
    VLRegistryKey record;
    if (record.Open(root, RecordKeyPath(recordName).GetString()) == ERROR_SUCCESS) {
        product.hasRecord = true;
        product.recordPath = record.ReadString(L"Path");
        VLString named = record.ReadString(L"Uninstall Key");
        // A named uninstall key replaces the default only when it is a single key name; otherwise
        // the record name is kept.
        if (IsSingleKeyName(named))
            product.uninstallKey = named;
    }
    VLRegistryKey entry;
    // kUninstallKeyRoot is joined directly to the key name, so it ends in a backslash, which the
    // delete call strips.
    if (entry.Open(root, (VLString(kUninstallKeyRoot) + product.uninstallKey).GetString()) == ERROR_SUCCESS) {
        product.hasUninstallEntry = true;
        product.installLocation = entry.ReadString(L"InstallLocation");
    }
    return product.hasRecord || product.hasUninstallEntry;
}

bool VLRemoveInstalledProductRecords(HKEY root, const CInstalledProduct& product)
{
    bool ok = true;
    if (IsSingleKeyName(product.uninstallKey))
        ok &= DeleteTree(root, VLPath::RemoveTrailingBackslash(kUninstallKeyRoot), product.uninstallKey);
    if (IsSingleKeyName(product.recordName)) {
        ok &= DeleteTree(root, kInstallationsKey, product.recordName);
        VLRegistryKey list;
        // The unnamed value is cleared only when it names this record (ignoring case); a value
        // pointing at another installation stays.
        if (list.Open(root, kInstallationsKey, KEY_READ | KEY_WRITE) == ERROR_SUCCESS &&
            list.ReadString(nullptr).EqualsNoCase(product.recordName)) {
            LONG rc = list.DeleteValue(nullptr);
            ok &= rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
        }
    }
    return ok;
}
