#pragma once
// Reads and writes the product's user settings by number (SettingsTable.h):
// a value the user stored wins, else the distributor's default from
// "/*/DefaultSettings/<key>" in the install configuration, else the built-in
// default. Writing the shell integration setting also switches the product's
// shell extensions on or off through its PackageInstaller.exe.

#include "EngineContext.h"
#include "VLString.h"
#include "VLToolsHost.h"

class CSettingsHelper {
public:
    // Opens the user's "Properties" section through tools; when it cannot be
    // opened, reads give defaults and writes fail. productFolder (trailing
    // backslash) holds PackageInstaller.exe, which runner starts.
    CSettingsHelper(const VLToolsHost& tools, IComponentRunner& runner, const VLString& productFolder);
    CSettingsHelper(const CSettingsHelper&) = delete;
    CSettingsHelper& operator=(const CSettingsHelper&) = delete;

    // The stored value, else the default; the default for an id outside the table.
    VLString GetText(unsigned id) const;
    int GetNumber(unsigned id) const;

    // False for an id outside the table, when the section is not open or
    // the store refused the value. For the shell integration setting the
    // shell extensions are switched first when their presence differs from
    // value; when that fails, nothing is written and the result is false.
    [[nodiscard]] bool SetNumber(unsigned id, int value);
    [[nodiscard]] bool SetText(unsigned id, const VLString& value);

    // Built-in default, overridden by the configuration when the setting has a key.
    int DefaultNumber(unsigned id) const;
    VLString DefaultText(unsigned id) const;

    // Empty for an id outside the table / a setting without a configuration key.
    static VLString SettingName(unsigned id);
    static VLString ConfigurationKey(unsigned id);

private:
    int ConfiguredNumber(unsigned id, int builtIn) const;
    VLString ConfiguredText(unsigned id, const VLString& builtIn) const;
    // Whether HKCR's context-menu handler key of the product opens with access.
    bool ShellMenuHandlerOpens(REGSAM access) const;
    bool SwitchShellExtensions(bool enable);

    const VLToolsHost& m_tools;
    IComponentRunner& m_runner;
    VLString m_productFolder;
    VLSettingsSection m_section;
};
