#pragma once
// The state the install engine works on, handed in explicitly so that every
// rule runs with folders and flags chosen by its caller (the copy page in the
// program, a scratch folder in the tests) instead of reading globals.

#include "InstallJournal.h"
#include "VLToolsHost.h"
#include "VLString.h"
#include "VLStringArray.h"

#include <windows.h>

#include <cstdint>
#include <memory>

// Where the deferred-operation lists and flags live: they outlive the copy
// step and the finish page writes them out. The program points these at its
// install options; a null pointer drops what would go there.
struct CDeferredTargets {
    VLStringArray* PendingInstall = nullptr;       // "target|staged" (or "|staged" for packages)
    VLStringArray* PendingRegistration = nullptr;  // "target|_REGISTERFILE"
    bool* RestartRequired = nullptr;
    bool* ShellExtRegistrationAllowed = nullptr;
};

// Storage for the deferred state where no install options exist (tests, tools).
struct CDeferredOperations {
    VLStringArray PendingInstall;
    VLStringArray PendingRegistration;
    bool RestartRequired = false;
    bool ShellExtRegistrationAllowed = true;
    CDeferredTargets Targets()
    {
        return {&PendingInstall, &PendingRegistration, &RestartRequired, &ShellExtRegistrationAllowed};
    }
};

// Product information the records need; filled from the product tools module.
struct CProductInfo {
    VLString NameForm0;           // short display name ("Installing %s program files...")
    VLString NameForm1;           // display name ("DisplayName")
    VLString NameForm3;           // name with version: records and folders
    VLString VersionDesignation;  // "DisplayVersion"
    VLString WebAddress;
    VLString MainProgramFile;  // file name of the main program
    VLString LauncherName;     // file name of the launcher
    VLString ApplicationIcon;  // full path of the art file "application.ico"
};

// One open section of the product's settings store.
class ISettingsSection {
public:
    virtual ~ISettingsSection() = default;
    virtual int GetInt(const wchar_t* name, int defaultValue) = 0;
    virtual void SetInt(const wchar_t* name, int value) = 0;
    // kind: 0 plain text, 2 a path (the store may keep paths portable). A
    // null or empty name is the default value.
    virtual void SetText(const wchar_t* name, const wchar_t* text, int kind) = 0;
    virtual void RemoveValue(const wchar_t* name) = 0;
};

// What the engine needs of the product tools module: translation, message
// boxes, the settings store and the date text. The program implements it over
// the module; tests answer boxes and keep settings in memory.
class IEngineHost {
public:
    virtual ~IEngineHost() = default;
    virtual VLString Translate(const VLString& text) = 0;
    // Shows a box with the given (already translated) texts and button
    // captions and returns the caption of the button pressed.
    virtual VLString MessageBox(const VLString& caption, const VLString& text, const VLStringArray& buttons) = 0;
    // Null when the section cannot be opened; writes to it are then skipped.
    virtual std::unique_ptr<ISettingsSection> OpenSection(const wchar_t* path, int scope) = 0;
    // A registry key (created when missing) with the section interface; null
    // when it cannot be opened.
    virtual std::unique_ptr<ISettingsSection> OpenRegistryKey(HKEY root, const wchar_t* path) = 0;
    virtual VLString CurrentDateTimeText() = 0;
};

// Component registration and the server stop. The program runs the real
// registrations; tests record what was asked.
class IComponentRunner {
public:
    virtual ~IComponentRunner() = default;
    virtual bool RegisterInProcess(const VLString& path) = 0;        // DllRegisterServer
    virtual bool RegisterWithRegSvr32x64(const VLString& path) = 0;  // native RegSvr32
    // "/u" through the 32-bit RegSvr32; false when it did not run or failed.
    virtual bool UnregisterWithRegSvr32x86(const VLString& path) = 0;
    // Runs program with one argument and waits; timeoutMs <= 0 waits without limit.
    virtual bool RunAndWait(const VLString& program, const VLString& argument, int timeoutMs) = 0;
};

// What the install reports to its page: the progress bar, the status line,
// the header, the cancel state, and the message pump that keeps the page
// alive between sub-steps. The folder copy needs only the first three.
class IEngineProgress {
public:
    virtual ~IEngineProgress() = default;
    virtual void SetProgressRange(int low, int high) = 0;
    virtual void SetProgressPos(int pos) = 0;
    virtual void PumpMessages() = 0;
    // The status line, translated already.
    virtual void SetStatusText(const VLString& text) {}
    virtual VLString GetStatusText() const { return VLString(); }
    // The page's header (untranslated texts).
    virtual void SetHeader(const wchar_t* title, const wchar_t* description) {}
    // A dependency's download may be cancelled while this is on.
    virtual void SetCancelAllowed(bool allowed) {}
};

struct CInstallContext {
    VLString InstallerFolder;    // folder of Setup.exe, one trailing backslash
    VLString DestinationFolder;  // chosen install folder, one trailing backslash
    bool Is64BitWindows = false;
    bool Portable = false;
    bool ExistingInstall = false;
    bool Upgrade = false;
    bool NoUpgrade = false;  // the previous major version is not carried over
    bool NoDependencies = false;  // no DirectX components, no bundled media
    bool NoDriver = false;        // the audio driver is not installed
    // Nobody answers boxes: the core modules are retried a few times, then
    // the install fails.
    bool Silent = false;
    VLString DistributorID;
    VLString ExistingUninstallKey;  // uninstall record name chosen for this install
    int OsVersionCode = 0;          // Windows version code (1000 and up, 0 unknown)
    CProductInfo Product;
    // The package's support folders (each with a trailing backslash, in
    // search order), its default library folder and its media folder; empty
    // when the package has none.
    VLStringArray SupportFolders;
    VLString LibraryFolder;
    VLString MediaFolder;

    CDeferredTargets Deferred;
    // Staging copies made this run, so that two files of the same name from
    // different folders never share one staged copy.
    VLStringArray StagedFiles;
    // What this run created and why it failed, if it did.
    CInstallJournal Journal;
    IEngineHost* Host = nullptr;
    IComponentRunner* Runner = nullptr;
    // The tools module's host: the shell registration asks it for the
    // product's identity. Null in tests that need none.
    const VLToolsHost* Tools = nullptr;

    VLString StagingFolder() const { return DestinationFolder + L"Setup\\"; }
};
