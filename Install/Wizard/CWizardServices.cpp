/*
 * Finds art files: a lookup given at start-up answers alone; otherwise the installer's folders are
 * searched.
 */
#include "CWizardServices.h"

#include "VLFileSystem.h"

CWizardServices::CWizardServices(IVLTools* tools, const VLString& installerFolder)
    : VLToolsHost(tools), m_installerFolder(installerFolder)
{
}

VLString CWizardServices::FindArtFile(const VLString& name) const
{
    if (m_artLookup)
        return m_artLookup(name);
    // The empty subfolder is tried first, so a file in the installer folder itself wins.
    for (const wchar_t* sub : {L"", L"Quenbox\\"}) {
        VLString path = m_installerFolder + sub + name;
        if (VLFileSystem::FileExists(path))
            return path;
    }
    return VLString();
}
