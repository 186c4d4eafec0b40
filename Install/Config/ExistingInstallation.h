#pragma once
// Finds an earlier installation of the product in the uninstall records
// (HKEY_LOCAL_MACHINE "...\CurrentVersion\Uninstall"): sets ExistingInstall,
// ExistingUninstallKey and PreviousLocations. Runs once, when the wizard
// starts; the destination page and the records use what it found.

#include "InstallOptions.h"
#include "VLToolsHost.h"

void DetectExistingInstallation(const VLToolsHost& tools, InstallOptionsData& options);
