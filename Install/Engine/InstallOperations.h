#pragma once
// The engine's operations that later work fills: dependencies, cleaning of
// an earlier installation, the default library and settings, migration of
// the previous major version, a registered "in_*" file as a Winamp plug-in,
// and plug-ins, packages, the audio driver and the services. The install
// sequence calls each at its place with the install context and the
// progress sink; the defaults do nothing yet. Tests derive from it to see
// the order of the work.

#include "DependencyRunner.h"
#include "EngineContext.h"

class CInstallOperations {
public:
    virtual ~CInstallOperations() = default;

    // Installs missing dependencies (CDependencyRunner::InstallDependencies).
    // False when a download was cancelled (the runner says so: the wizard
    // is closing) or a dependency failed that the install cannot go on
    // without; the sequence then stops.
    virtual bool InstallDependencies(CInstallContext& context, IEngineProgress& progress, CDependencyRunner& runner)
    {
        return true;
    }
    // Obsolete files and settings of earlier versions.
    virtual void CleanInstallationFolder(CInstallContext& context, IEngineProgress& progress) {}
    // The default library and settings folders.
    virtual void LoadDefaultLibraryAndSettings(CInstallContext& context, IEngineProgress& progress) {}
    // Settings and libraries of the previous major version.
    virtual void MigratePreviousVersion(CInstallContext& context, IEngineProgress& progress) {}
    // A registered "in_*" file is also a Winamp input plug-in.
    virtual void InstallWinampPlugin(CInstallContext& context, IEngineProgress& progress, const VLString& path) {}
    // Plug-ins, packages, the audio driver and the services.
    virtual void InstallPluginsAndServices(CInstallContext& context, IEngineProgress& progress) {}
};
