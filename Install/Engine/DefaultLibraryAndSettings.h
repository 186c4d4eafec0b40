#pragma once
// The default library and settings a package may carry in its "Library\"
// folder. A new installation (and every portable one) gets a copy of the
// library in the product's application data, marked as a copy by an empty
// "Clone.flg", and the settings files of "Library\Settings\" imported into
// the product's settings store - less what belongs to one machine or one
// user (devices, servers, the library's identity, the run counters).
// Everything this creates on disk is noted in the run's journal, so a
// failed install takes it away again; a user's library is never touched.

#include "EngineContext.h"

class CDefaultLibraryAndSettings {
public:
    static constexpr const wchar_t* kCloneMarker = L"Clone.flg";
    static constexpr const wchar_t* kTvSettingsFile = L"TV Shared Settings.ini";

    // appDataFolder: the product instance's application data, with a
    // trailing backslash.
    CDefaultLibraryAndSettings(CInstallContext& context, IEngineProgress& progress, const VLString& appDataFolder);

    // False when an existing installation keeps its library and settings
    // (ExistingInstall without Portable); true otherwise.
    bool LoadDefaultLibraryAndSettings();
    // The tools module's answer to the import; false when the reader module
    // could not be loaded (no import then). The shared TV settings file is
    // copied either way.
    bool ImportDefaultSettings(const VLString& settingsFolder);

private:
    // Copies the library into target ("<application data>Library\") unless
    // a library is there already. True when it was copied.
    bool CopyLibrary(const VLString& target);
    // Removes from the imported settings what must not travel between machines.
    void CleanImportedSettings();
    // An empty file, noted in the journal when this run made it.
    bool WriteEmptyFile(const VLString& path);

    CInstallContext& m_context;
    IEngineProgress& m_progress;
    VLString m_appDataFolder;
};
