#pragma once
// The operations the product's install runs; the copy page uses them unless
// told otherwise.

#include "InstallOperations.h"

class CProductInstallOperations : public CInstallOperations {
public:
    bool InstallDependencies(CInstallContext& context, IEngineProgress& progress, CDependencyRunner& runner) override;
    void CleanInstallationFolder(CInstallContext& context, IEngineProgress& progress) override;
    // The package's default library and settings, into the product instance's application data.
    void LoadDefaultLibraryAndSettings(CInstallContext& context, IEngineProgress& progress) override;
    void MigratePreviousVersion(CInstallContext& context, IEngineProgress& progress) override;
    // Records the file as a plug-in, silently, through the tools module.
    void InstallWinampPlugin(CInstallContext& context, IEngineProgress& progress, const VLString& path) override;
    // Shell integration, packages and driver, or the media server's service
    // (CPluginsAndServicesInstaller).
    void InstallPluginsAndServices(CInstallContext& context, IEngineProgress& progress) override;
};
