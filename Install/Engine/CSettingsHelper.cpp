/*
 * Maps setting numbers through the settings table to a stored name, a configuration key and a
 * built-in default. Reads fall back from the user's stored value to the configured default, then
 * to the built-in one. The shell-integration default and its writes both depend on whether the
 * product's context-menu handler key opens under HKEY_CLASSES_ROOT. Switching that state runs the
 * product's PackageInstaller.exe through the component runner and waits for it.
 */
#include "CSettingsHelper.h"

#include "SettingsTable.h"
#include "VLFolders.h"
#include "VLLog.h"
#include "VLRegistryKey.h"

namespace {

constexpr wchar_t kSectionPath[] = L"Properties";
constexpr wchar_t kConfigurationRoot[] = L"/*/DefaultSettings/";
constexpr wchar_t kShellMenuHandlers[] = L"*\\shellex\\ContextMenuHandlers\\";
// The product's own program; how long it takes is its business, so no limit.
constexpr int kPackageInstallerTimeoutMs = 0;

}  // namespace

CSettingsHelper::CSettingsHelper(const VLToolsHost& tools, IComponentRunner& runner, const VLString& productFolder)
    : m_tools(tools),
      m_runner(runner),
      m_productFolder(productFolder),
      m_section(tools.OpenSection(kSectionPath, kVLScopeUser))
{
}

VLString CSettingsHelper::GetText(unsigned id) const
{
    // The default is worked out first, so it serves when the name is missing, when the section is
    // closed and when no value is stored.
    VLString fallback = DefaultText(id);
    VLString name = SettingName(id);
    if (name.IsEmpty() || !m_section.IsOpen())
        return fallback;
    return m_section.GetText(name, fallback);
}

int CSettingsHelper::GetNumber(unsigned id) const
{
    int fallback = DefaultNumber(id);
    VLString name = SettingName(id);
    if (name.IsEmpty() || !m_section.IsOpen())
        return fallback;
    return m_section.GetInt(name, fallback);
}

bool CSettingsHelper::SetNumber(unsigned id, int value)
{
    VLString name = SettingName(id);
    if (name.IsEmpty())
        return false;
    VLLogScope scope(L"CSettingsHelper::Set");
    if (id == kSettingShellIntegration) {
        scope.WriteFormat(L"SETTINGS_ENABLESHELLINTEGRATION (%i)", value);
        bool present = ShellMenuHandlerOpens(KEY_READ);
        scope.WriteFormat(L"bShellIntegration == %i", present ? 1 : 0);
        // The installer runs only when the wish and the key's presence differ, so storing the
        // state the shell already has starts nothing.
        if (present != (value != 0)) {
            bool ran = SwitchShellExtensions(value != 0);
            scope.WriteFormat(L"RunPackageInstaller == %i", ran ? 1 : 0);
            // The stored value would claim a state the shell does not have.
            if (!ran)
                return false;
        }
    }
    return m_section.SetInt(name, value);
}

bool CSettingsHelper::SetText(unsigned id, const VLString& value)
{
    VLString name = SettingName(id);
    return !name.IsEmpty() && m_section.SetText(name, value);
}

int CSettingsHelper::DefaultNumber(unsigned id) const
{
    const CSettingEntry* entry = FindSetting(id);
    if (entry == nullptr)
        return 0;
    int builtIn = entry->Number;
    if (entry->Source == CSettingSource::ShellMenuHandler)
        builtIn = ShellMenuHandlerOpens(KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE) ? 1 : 0;
    return ConfiguredNumber(id, builtIn);
}

VLString CSettingsHelper::DefaultText(unsigned id) const
{
    const CSettingEntry* entry = FindSetting(id);
    if (entry == nullptr)
        return VLString();
    VLString builtIn =
        entry->Source == CSettingSource::MusicFolder ? VLFolders::GetMusicFolder() : VLString(entry->Text);
    return ConfiguredText(id, builtIn);
}

VLString CSettingsHelper::SettingName(unsigned id)
{
    const CSettingEntry* entry = FindSetting(id);
    return entry != nullptr ? VLString(entry->Name) : VLString();
}

VLString CSettingsHelper::ConfigurationKey(unsigned id)
{
    const CSettingEntry* entry = FindSetting(id);
    return entry != nullptr && entry->ConfigurationKey != nullptr ? VLString(entry->ConfigurationKey) : VLString();
}

int CSettingsHelper::ConfiguredNumber(unsigned id, int builtIn) const
{
    VLString key = ConfigurationKey(id);
    if (key.IsEmpty())
        return builtIn;
    return m_tools.GetValueInt(VLString(kConfigurationRoot) + key, builtIn);
}

VLString CSettingsHelper::ConfiguredText(unsigned id, const VLString& builtIn) const
{
    VLString key = ConfigurationKey(id);
    if (key.IsEmpty())
        return builtIn;
    return m_tools.GetConfigText(VLString(kConfigurationRoot) + key, builtIn);
}

bool CSettingsHelper::ShellMenuHandlerOpens(REGSAM access) const
{
    // Without a name the path would be the handlers key itself, which every
    // machine has.
    VLString product = m_tools.GetProductName(2);
    if (product.IsEmpty())
        return false;
    VLRegistryKey key;
    return key.Open(HKEY_CLASSES_ROOT, VLString(kShellMenuHandlers) + product, access) == ERROR_SUCCESS;
}

bool CSettingsHelper::SwitchShellExtensions(bool enable)
{
    // The argument is "/RegDLL Shell Extensions" to switch on and "/UnRegDLL Shell Extensions" to
    // switch off.
    VLString argument = VLString(enable ? L"/RegDLL " : L"/UnRegDLL ") + L"Shell Extensions";
    return m_runner.RunAndWait(m_productFolder + L"PackageInstaller.exe", argument, kPackageInstallerTimeoutMs);
}
