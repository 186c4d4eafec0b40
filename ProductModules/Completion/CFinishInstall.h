#pragma once
// "PackageInstaller.exe /FinishInstall": the completion program that Windows
// starts once at the next logon after an install that could not put every
// file in place. It carries out the values of the machine settings section
// "Installer\Finalize": "Delete File (n)" deletes its target, "Install File
// (n)" moves the staged copy over its target (or, with an empty target,
// installs the staged package through the package interpreter), "Register
// File (n)" registers its target. Each value is removed once done; what
// still fails stays, is logged, and the RunOnce entry is written again so
// the next logon tries once more. When nothing is left the staging folder
// goes and no RunOnce entry stays. A second run finds nothing to do.

#include "FinalizeOperation.h"
#include "VLString.h"

#include <windows.h>

#include <functional>

class VLToolsHost;
class VLSettingsSection;

// Exit codes of the run; never renumber one.
enum FinishInstallExit : int {
    kFinishDone = 0,           // every operation done (or none to do)
    kFinishIncomplete = 1,     // some operations stay for the next logon
    kFinishNoToolsModule = 2,  // the tools module did not load from the program folder
    kFinishNoProduct = 3,      // the product information did not load
    kFinishBusy = 4,           // another completion run held the lock too long
};

struct CFinishInstallResult {
    int Done = 0;     // values carried out and removed
    int Left = 0;     // values that stay for the next run
    int Dropped = 0;  // values that can never be carried out, removed
    bool StagingRemoved = false;
};

class CFinishInstall {
public:
    // What the work touches; tests aim them at their own places.
    struct Places {
        VLString ProgramFolder;                // the installed product, with a trailing backslash
        HKEY RunOnceRoot = HKEY_CURRENT_USER;  // where the RunOnce entry is written again or removed
    };
    // Registers one module; the default calls its "DllRegisterServer".
    using Registrar = std::function<bool(const VLString& path)>;

    // `tools` must hold the product's tools module with its product loaded.
    CFinishInstall(const VLToolsHost& tools, const Places& places);
    void SetRegistrar(Registrar registrar) { m_registrar = std::move(registrar); }

    CFinishInstallResult Run();

    VLString StagingFolder() const;
    // True when Windows' list of renames at restart still moves a file out
    // of the staging folder (it must not be deleted before that happened).
    static bool HasPendingRenameFrom(const VLString& folder);

private:
    enum class EOutcome { Done, Failed, Dropped };
    EOutcome Carry(const CFinalizeOperation& op);
    EOutcome DeleteTarget(const CFinalizeOperation& op);
    EOutcome MoveStaged(const CFinalizeOperation& op);
    EOutcome InstallPackage(const CFinalizeOperation& op);
    EOutcome RegisterTarget(const CFinalizeOperation& op);
    void Finish(VLSettingsSection& section, CFinishInstallResult& result);

    const VLToolsHost& m_tools;
    Places m_places;
    Registrar m_registrar;
};

// The whole program run for the package installer: loads the tools module
// and product of `programFolder`, names the log "<product> Completion", runs
// the completion and returns its exit code. `note` receives one line for
// the caller's record.
int VLRunFinishInstall(const VLString& programFolder, VLString& note);
