#pragma once
// Carries the previous major version's settings, library and shared TV
// settings over to this one, the first time this major version is
// installed: its registry tree is copied with every old product name (and
// its old install folder) replaced by the new one, in any letter case.

#include <windows.h>

#include "EngineContext.h"
#include "VLString.h"
#include "VLStringArray.h"

// The old texts and their replacements, used while the migration runs.
struct CMigrationRecord {
    VLStringArray oldTexts;
    VLStringArray newTexts;

    void Add(const VLString& oldText, const VLString& newText)
    {
        oldTexts.Add(oldText);
        newTexts.Add(newText);
    }
    // Every old text replaced by its new one in one pass, without regard to case.
    VLString Apply(const VLString& text) const;
};

class CPreviousVersionMigration {
public:
    static constexpr const wchar_t* kPreviousKey = L"Software\\Velmora Labs\\Auralis 21";
    static constexpr const wchar_t* kCurrentKey = L"Software\\Velmora Labs\\Auralis 22";

    // `appDataFolder` is the product's application-data folder (with a
    // trailing backslash), where the library and the settings files live.
    CPreviousVersionMigration(const CInstallContext& context, const VLString& appDataFolder);

    // True when something was carried over. Nothing happens for an update of
    // this version, a portable install, with "no upgrade", or for another
    // major version.
    bool Run();

    // Copies the key tree at sourcePath over the one at targetPath, texts
    // through `record`; sub-keys named in `exclusions` are left out at the
    // top level only. A source that cannot be opened leaves the target as
    // it is (false): a first install of this version keeps its settings.
    static bool CopyRegistryTree(HKEY sourceRoot, const VLString& sourcePath, HKEY targetRoot,
                                 const VLString& targetPath, const VLStringArray* exclusions,
                                 const CMigrationRecord& record);

    // The product's application data: the process record's folder of a
    // portable install, otherwise "<user's application data>\Velmora Labs\<name form 3>\".
    static VLString ProductAppDataFolder(const VLString& processRecordFolder, const VLString& productNameForm3);

private:
    bool TransferLibrary(const VLString& oldDataFolder);
    void CopySharedTvSettings(const VLString& oldDataFolder);

    const CInstallContext& m_context;
    VLString m_appDataFolder;
};
