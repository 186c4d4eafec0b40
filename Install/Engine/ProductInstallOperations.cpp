#include "ProductInstallOperations.h"

#include "InstallCleaning.h"

void CProductInstallOperations::CleanInstallationFolder(CInstallContext& context, IEngineProgress& progress)
{
    CInstallCleaning(context).Run();
}
