#include "ProductInstallOperations.h"

#include "CInstallWAPlugin.h"
#include "DefaultLibraryAndSettings.h"
#include "PreviousVersionMigration.h"
#include "VLProcessRecord.h"

#include "InstallCleaning.h"
#include "PluginsAndServices.h"

bool CProductInstallOperations::InstallDependencies(CInstallContext& context, IEngineProgress& progress,
                                                    CDependencyRunner& runner)
{
    // The runner reports through the page it was made with, which is the
    // progress sink here too.
    (void)progress;
    return runner.InstallDependencies(context);
}

void CProductInstallOperations::CleanInstallationFolder(CInstallContext& context, IEngineProgress& progress)
{
    CInstallCleaning(context).Run();
}

void CProductInstallOperations::LoadDefaultLibraryAndSettings(CInstallContext& context, IEngineProgress& progress)
{
    // For a portable install the copy step has just pointed the process
    // record at the destination's "Application Data\".
    CDefaultLibraryAndSettings library(
        context, progress,
        CPreviousVersionMigration::ProductAppDataFolder(VLProcessRecord::Get().GetAppDataFolder(),
                                                        context.Product.NameForm3));
    library.LoadDefaultLibraryAndSettings();
}

void CProductInstallOperations::MigratePreviousVersion(CInstallContext& context, IEngineProgress& progress)
{
    // The process record holds a portable install's folder; otherwise the
    // product's folder in the user's application data.
    CPreviousVersionMigration migration(
        context, CPreviousVersionMigration::ProductAppDataFolder(VLProcessRecord::Get().GetAppDataFolder(),
                                                                 context.Product.NameForm3));
    migration.Run();
    progress.PumpMessages();
}

void CProductInstallOperations::InstallWinampPlugin(CInstallContext& context, IEngineProgress& progress,
                                                    const VLString& path)
{
    // Without the tools module there is no settings store to record it in.
    if (context.Tools != nullptr)
        InstallPluginFile(*context.Tools, path);
    progress.PumpMessages();
}

void CProductInstallOperations::InstallPluginsAndServices(CInstallContext& context, IEngineProgress& progress)
{
    CPluginsAndServicesInstaller(context, progress).Run();
}
