/*
 * Loads the product's tools module and product information into the process-wide host, points the
 * file association catalogue at the program folder, and turns the user's saved media-type
 * selection into a plan of types to associate and types to hand back. The plan is applied through
 * one shell registration. Each failure before the plan returns its own exit code with a one-line
 * note. The registration lives in an inner block, so its destructor runs before the function
 * returns.
 */
#include "RegFileAssociations.h"

#include "CFileAssociationCatalog.h"
#include "CShellRegistration.h"
#include "FileAssociationSelection.h"
#include "VLPath.h"
#include "VLToolsHost.h"

int VLRunRegFileAssociations(const VLString& programFolderIn, VLString& note)
{
    const VLString programFolder = VLPath::AddTrailingBackslash(programFolderIn);
    // The process's host: the catalogue keeps a pointer to it for the process's life.
    VLToolsHost& tools = VLToolsHost::Get();
    if (!tools.IsLoaded() && !tools.Load(programFolder)) {
        note = VLString(L"RegFileAssociations: the tools module did not load from ") + programFolder;
        return kRegAssocNoToolsModule;
    }
    VLString error;
    // A loaded product is required because the catalogue source and the shell identity below are
    // both built from the host.
    if (!tools.IsProductLoaded() && !tools.LoadProduct(L"", error)) {
        note = VLString(L"RegFileAssociations: no product information: ") + error;
        return kRegAssocNoProduct;
    }

    // SetSource must come before Get, so the catalogue is built from this host and folder.
    CFileAssociationCatalog::SetSource({&tools, CArtFileLookup::ForProduct(programFolder, VLString())});
    const CFileAssociationCatalog& catalog = CFileAssociationCatalog::Get();
    if (!catalog.IsLoaded()) {
        note = VLString(L"RegFileAssociations: ") + catalog.GetLoadFailure();
        return kRegAssocNoCatalog;
    }

    const VLString selection =
        tools.OpenSection(kSelectedMediaTypesSection, kVLScopeUser).GetText(kSelectedMediaTypesValue);
    const CShellIdentity identity = CShellIdentity::FromProduct(tools, programFolder, VLString());
    CAssociationPlan plan;
    {
        CShellRegistration registration(identity);
        // The planner gets the parsed selection, the catalogue's supported extensions, and a test
        // of whether this registration already holds a type.
        plan = VLPlanFileAssociations(
            VLParseMediaTypes(selection), catalog.GetSupportedExtensions(),
            [&registration](const VLString& type) { return VLIsTypeAssociated(registration, type); });
        // A refused type (".dat", a disc without a launcher) is noted, not fatal.
        bool allTaken = VLApplyAssociationPlan(registration, plan);
        note = VLString::Format(L"RegFileAssociations: associated '%s', handed back '%s'%s", plan.associate.Join(L";"),
                                plan.handBack.Join(L";"), allTaken ? L"" : L" (some types were refused)");
    }  // the registration applies the script and tells the shell here
    return kRegAssocDone;
}
