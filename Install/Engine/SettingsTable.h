#pragma once
// The product's numbered user settings: the name the product keeps each one
// under in its "Properties" section, the key under "/*/DefaultSettings/"
// through which a distributor may change its default, and its built-in
// defaults. Ids are positions in the table; any other id has no setting.

#include <cstddef>

// Where a setting's built-in default comes from when not from the table.
enum class CSettingSource {
    Table,            // the number and text below
    MusicFolder,      // the text is the user's music folder
    ShellMenuHandler  // the number is 1 when the product's context-menu handler key is there
};

struct CSettingEntry {
    unsigned Id;
    const wchar_t* Name;
    const wchar_t* ConfigurationKey;  // null when the configuration cannot change it
    int Number;
    const wchar_t* Text;
    CSettingSource Source;
};

constexpr unsigned kSettingShellIntegration = 5;  // "General - Enable Shell Integration"
constexpr std::size_t kSettingCount = 75;

// The entry for id, or null for an id outside the table.
const CSettingEntry* FindSetting(unsigned id);
