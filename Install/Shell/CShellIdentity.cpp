/*
 * Fills the product identity used for shell registration from the tools host, the folders and the
 * art lookup.
 */
#include "CShellIdentity.h"

#include "VLPath.h"
#include "VLToolsHost.h"

CShellIdentity CShellIdentity::FromProduct(const VLToolsHost& tools, const VLString& programFolder,
                                           const VLString& installerFolder)
{
    CShellIdentity id;
    id.programFolder = VLPath::AddTrailingBackslash(programFolder);
    id.art = CArtFileLookup::ForProduct(programFolder, installerFolder);
    // The lambda keeps a reference to tools, so the host must outlive the identity.
    if (tools.Tools() && tools.Tools()->GetLanguage())
        id.translate = [&tools](const VLString& text) { return tools.Translate(text); };
    // Without product information, only the folder, the art lookup and the translation are filled.
    if (!tools.IsProductLoaded())
        return id;
    id.productName = tools.GetProductName(2);
    id.versionDesignation = tools.GetVersion();
    id.mainProgramName = tools.GetMainProgram();
    id.launcherName = tools.GetLauncherName();
    id.launcherPath = tools.GetLauncherPath();
    // A relative launcher path such as "Launch.exe" is appended to the program folder.
    if (!id.launcherPath.IsEmpty() && !VLPath::IsValidAbsolutePath(id.launcherPath))
        id.launcherPath = id.programFolder + id.launcherPath;
    id.productExtension = tools.GetFileExtension();
    id.clientName = tools.GetProductName(5);
    id.mimeTypes = tools.GetMimeTypes();
    id.protocols = tools.GetProtocols();
    return id;
}
