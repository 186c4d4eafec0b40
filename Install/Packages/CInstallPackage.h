#pragma once
// Installs one package (".qbp"): reads its definition, finds or fetches its
// data, unpacks it, runs the per-file commands and records what it
// installed under "Plugins" and "Plugins\Uninstall\<Name>" so that the
// product can remove it later. Nothing is rolled back on failure; the
// error text stays in the object and no box is shown (the caller records
// the failure; only the plug-in installer shows its own boxes).

#include "IPackagePlugins.h"
#include "PackageAction.h"
#include "PackageDefinition.h"
#include "VLString.h"
#include "VLStringArray.h"

#include <functional>

class VLToolsHost;

// Fetches an address into a local file, showing title and text with the
// progress. Without one, the file loader fetches.
using PackageFetcher =
    std::function<bool(const VLString& url, const VLString& file, const VLString& title, const VLString& text)>;
// Hands a command line to the running product.
using PackageCommandLineForwarder = std::function<bool(const VLString& commandLine)>;

struct CInstallPackageServices {
    const VLToolsHost* Tools = nullptr;              // settings, product name, archive service
    VLString ProgramFolder;                          // the product's folder, with a trailing backslash
    VLString TempFolder;                             // empty: the product's "File Location - Temp Location"
    PackageFetcher Fetch;                            // empty: the file loader
    IPackagePlugins* Plugins = nullptr;              // null: plug-in commands fail, "REGISTER" has no fallback
    PackageCommandLineForwarder ForwardCommandLine;  // empty: CAUCommandLine to the running product
};

class CInstallPackage {
public:
    explicit CInstallPackage(const CInstallPackageServices& services);
    CInstallPackage(const CInstallPackage&) = delete;
    CInstallPackage& operator=(const CInstallPackage&) = delete;

    // Reads the definition from a path or an "http://" address. True when it
    // has a top-level action, a Name usable as a folder name and a URL.
    bool Load(const VLString& pathOrAddress);
    const VLString& GetName() const { return m_definition.Name; }
    // Fetches the data and runs every action; on failure sets the first
    // value of the shared block "InstallPackageError" to 1.
    bool Install();
    // After a successful "UNZIPDIR" install without "DONT_CLEANUP" or
    // "NONE": deletes the unpack folder. Always true.
    bool CleanUp();

    // "none" until something fails.
    const VLString& GetError() const { return m_error; }
    // "F", "D", "V" and "K" entries in the order of the changes.
    const VLStringArray& GetUninstallList() const { return m_uninstallList; }
    const VLString& GetPackagePath() const { return m_packagePath; }
    // Where the per-file commands found their files (changes while Install runs).
    const VLString& GetDataFolder() const { return m_dataFolder; }

private:
    // What one file entry's commands work on.
    struct FileState {
        VLString CurrentFile;  // a copy moves it to the copy
        VLString SourceFile;   // the file before any command of the entry
        VLString FileText;     // "File" as written
        bool IsUrl = false;
    };

    bool InstallSteps(bool& failedBeforeFileActions);
    VLString TempFolder() const;
    bool Fetch(const VLString& url, const VLString& file, const VLString& title);
    bool LocateData();
    bool RunDataAction();
    bool Unpack(const VLString& folder);
    bool InstallSkin();
    bool RunFileActions();
    void Record();
    void CleanUpDataFile(bool failedBeforeFileActions);
    void SignalFailure();
    bool HasAction(const wchar_t* action) const;
    bool Fail(const VLString& error);

    // CInstallPackageCommands.cpp: the per-file commands.
    bool RunCommand(FileState& file, const PackageFileAction& action);
    VLString CopyDestination(PackageCommand command, const VLString& param, bool& refused) const;
    bool Copy(FileState& file, const VLString& destination, bool refused);
    bool CopyTree(const VLString& from, const VLString& to);
    void DeleteDirectory(const VLString& param);
    bool Register(const VLString& file);
    bool RunFile(const VLString& file, const VLString& param);
    bool InstallWithPackageInstaller(const VLString& file);
    bool InstallPlugin(const VLString& file);
    void WriteRegistry(const VLString& param);
    void UpdateServiceList();

    CInstallPackageServices m_services;
    VLStringArray m_uninstallList;
    VLString m_packagePath;
    PackageDefinition m_definition;
    VLString m_folderName;  // Name without a trailing backslash
    PackageDataAction m_dataAction = PackageDataAction::Invalid;
    VLString m_dataFileName;  // the URL's last segment
    VLString m_dataFolder;
    VLString m_dataFile;
    VLString m_unpackFolder;
    bool m_dataIsLocal = true;
    bool m_loaded = false;
    bool m_installed = false;
    VLString m_error = L"none";
};
