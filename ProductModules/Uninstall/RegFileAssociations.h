#pragma once
// "PackageInstaller.exe /RegFileAssociations": the installed product's
// package installer applies the media types the user chose on the install
// wizard's association page (VLPlanFileAssociations).

#include "VLString.h"

// Exit codes of the run; never renumber one.
enum RegFileAssociationsExit : int {
    kRegAssocDone = 0,
    kRegAssocNoToolsModule = 2,  // the tools module did not load from the program folder
    kRegAssocNoProduct = 3,      // the product information did not load
    kRegAssocNoCatalog = 4,      // the file association catalogue could not be built
};

// Loads the tools module of `programFolder` into the process's host, reads
// the selection and carries it out through a shell registration of the
// product installed there (its destructor applies and tells the shell).
// `note` receives one line on what happened, for the caller's record.
int VLRunRegFileAssociations(const VLString& programFolder, VLString& note);
