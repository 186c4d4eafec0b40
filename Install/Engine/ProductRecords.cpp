/*
 * Writes the records a finished install leaves, both in the registry and in the product's settings
 * through the engine host. CProductRecords holds the install context and a registry root. The
 * uninstall entry and the installations record are written under that root. The installer values
 * and counters go through host sections, so they are skipped when the context has no host.
 * VLEstimatedSizeKB walks the destination folder to size the uninstall entry, and
 * VLInstallDateText formats its date.
 */
#include "ProductRecords.h"

#include "FileVersions.h"
#include "VLDirectoryFinder.h"
#include "VLHandle.h"

const wchar_t kUninstallKeyRoot[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const wchar_t kInstallationsKey[] = L"Software\\Velmora Labs\\Nuvicore\\Installations";

namespace {

// KEY_READ | KEY_WRITE.
constexpr REGSAM kReadWrite = 0x2001F;

// Opens the key, or creates it when missing, with read and write access. False leaves no key to
// write to, and the caller then skips every value.
bool CreateKey(HKEY root, const VLString& path, VLUniqueKey& key)
{
    return ::RegCreateKeyExW(root, path, 0, nullptr, 0, kReadWrite, nullptr, key.Put(), nullptr) == ERROR_SUCCESS;
}

// The byte count includes the terminating null: a 4-character text is written as (4 + 1) * 2 = 10
// bytes. The result is ignored, so a failed write leaves that value missing.
void SetText(const VLUniqueKey& key, const wchar_t* name, const VLString& text)
{
    ::RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                     static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t)));
}

void SetNumber(const VLUniqueKey& key, const wchar_t* name, DWORD number)
{
    ::RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
}

// Sums file sizes depth first. Folders that are reparse points, such as junctions and symbolic
// links, are not entered, so their files are not counted.
ULONGLONG FolderBytes(const VLString& folder)
{
    ULONGLONG bytes = 0;
    VLDirectoryFinder finder(folder);
    while (finder.Next()) {
        if (!finder.IsFolder())
            bytes += finder.GetSize();
        else if (!(finder.GetAttributes() & FILE_ATTRIBUTE_REPARSE_POINT))
            bytes += FolderBytes(finder.GetPath());
    }
    return bytes;
}

}  // namespace

DWORD VLEstimatedSizeKB(const VLString& folder)
{
    // Rounds up. 1 byte and 1024 bytes both give 1 KB, 1025 bytes gives 2 KB, and an empty folder
    // gives 0. A total above what a DWORD holds, which is 4 TiB, is clamped to the largest DWORD.
    ULONGLONG kb = (FolderBytes(folder) + 1023) / 1024;
    return kb > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(kb);
}

VLString VLInstallDateText(const SYSTEMTIME& date)
{
    return VLString::Format(L"%04d%02d%02d", static_cast<int>(date.wYear), static_cast<int>(date.wMonth),
                            static_cast<int>(date.wDay));
}

CProductRecords::CProductRecords(const CInstallContext& context, HKEY root) : m_context(context), m_root(root) {}

void CProductRecords::WriteUninstallEntry()
{
    // Without a name the values would land in the Uninstall key itself.
    if (m_context.ExistingUninstallKey.IsEmpty())
        return;
    VLUniqueKey key;
    // The entry is the key named by ExistingUninstallKey under the uninstall root. An existing
    // entry is opened and its values are overwritten.
    if (!CreateKey(m_root, VLString(kUninstallKeyRoot) + m_context.ExistingUninstallKey, key))
        return;
    const CProductInfo& product = m_context.Product;
    SetText(key, L"DisplayName", product.NameForm1);
    SetText(key, L"HelpLink", product.WebAddress);
    SetText(key, L"URLUpdateInfo", product.WebAddress);
    SetText(key, L"URLInfoAbout", product.WebAddress);
    SetText(key, L"InstallLocation", m_context.DestinationFolder);
    SetText(key, L"Publisher", L"Velmora, Inc.");
    SetText(key, L"DisplayVersion", product.VersionDesignation);
    SetText(key, L"DisplayIcon", product.ApplicationIcon);
    SetText(key, L"UninstallString", m_context.DestinationFolder + L"VLMediaUninstall.exe");
    // Quoted: the folder usually has spaces, and this line is run as it stands.
    SetText(key, L"QuietUninstallString", L"\"" + m_context.DestinationFolder + L"VLMediaUninstall.exe\" /S");
    SetNumber(key, L"EstimatedSize", VLEstimatedSizeKB(m_context.DestinationFolder));
    SYSTEMTIME today = {};
    ::GetLocalTime(&today);
    SetText(key, L"InstallDate", VLInstallDateText(today));
    // The uninstaller only removes; there is nothing to change or repair.
    SetNumber(key, L"NoModify", 1);
    SetNumber(key, L"NoRepair", 1);
}

void CProductRecords::WriteInstallationsRecord()
{
    IEngineHost* host = m_context.Host;
    // A portable install writes no installations record, but it still reaches WriteInstallerValues
    // below.
    if (!m_context.Portable && host) {
        const CProductInfo& product = m_context.Product;
        if (std::unique_ptr<ISettingsSection> installations = host->OpenRegistryKey(m_root, kInstallationsKey))
            installations->SetText(nullptr, product.NameForm3, 0);
        // The version is read from the main program in a subfolder of the installer's folder, not
        // from the copy in the destination.
        VLString version = VLFileVersionText3(m_context.InstallerFolder + L"Quenbox\\" + product.MainProgramFile);
        // An empty name would write this install's values over the list key.
        std::unique_ptr<ISettingsSection> record;
        if (!product.NameForm3.IsEmpty())
            record = host->OpenRegistryKey(m_root, VLString(kInstallationsKey) + L"\\" + product.NameForm3);
        if (record) {
            record->SetText(L"Path", m_context.DestinationFolder, 2);
            record->SetText(L"Version", version, 0);
            record->SetInt(L"OS Version", m_context.OsVersionCode);
            record->SetText(L"Launcher Name", product.LauncherName, 0);
            record->SetText(L"Uninstall Key", m_context.ExistingUninstallKey, 0);
        }
    }
    WriteInstallerValues();
}

void CProductRecords::WriteInstallerValues()
{
    if (!m_context.Host)
        return;
    std::unique_ptr<ISettingsSection> installer = m_context.Host->OpenSection(L"Installer", 0);
    if (!installer)
        return;
    if (!m_context.DistributorID.IsEmpty())
        installer->SetText(L"Distributor ID", m_context.DistributorID, 0);
    installer->SetText(L"Install Directory", m_context.DestinationFolder, 2);
}

void CProductRecords::WriteInstallCounters(bool updating)
{
    if (!m_context.Host)
        return;
    std::unique_ptr<ISettingsSection> properties = m_context.Host->OpenSection(L"Properties", 0);
    if (!properties)
        return;
    // A fresh install sets the first-install flag, stamps the date and zeroes the total run count.
    // An update clears the flag and sets "File Associations - Set" to 1, leaving the earlier date
    // and run count as they were.
    properties->SetInt(L"Install - First Install", updating ? 0 : 1);
    if (!updating) {
        properties->SetText(L"Install - First Install Date", m_context.Host->CurrentDateTimeText(), 0);
        properties->SetInt(L"Install - Number Runs Total", 0);
    } else {
        properties->SetInt(L"File Associations - Set", 1);
    }
}

void CProductRecords::WriteInstallCount(bool upgrade)
{
    IEngineHost* host = m_context.Host;
    if (!host)
        return;
    if (std::unique_ptr<ISettingsSection> properties = host->OpenSection(L"Properties", 0))
        properties->SetInt(L"Install - Number Runs After Last Install", 0);
    if (std::unique_ptr<ISettingsSection> counted = host->OpenSection(L"Installer", 1))
        counted->SetInt(L"Install - Install Count", counted->GetInt(L"Install - Install Count", 0) + 1);
    // An upgrade keeps the pending release-channel values. Any other install empties two of them
    // and removes the other two.
    if (upgrade)
        return;
    if (std::unique_ptr<ISettingsSection> installer = host->OpenSection(L"Installer", 0)) {
        installer->SetText(L"Release Channel - Pending Install", L"", 0);
        installer->SetText(L"Release Channel - Pending Install Version", L"", 0);
        installer->RemoveValue(L"Release Channel - Pending Install Run Count");
        installer->RemoveValue(L"Release Channel - Pending Install Install Count");
    }
}
