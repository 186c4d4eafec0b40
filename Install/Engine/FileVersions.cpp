/*
 * Supplies file versions to the placement rules through CVersionInfo; Available checks once for
 * the version functions and then keeps Version.dll loaded.
 */
#include "FileVersions.h"

#include "CVersionInfo.h"

bool CWindowsFileVersions::Available()
{
    // m_available starts at -1, so the check and the load run only on the first call.
    if (m_available < 0) {
        m_available = CVersionInfo::AreVersionFunctionsAvailable() ? 1 : 0;
        if (m_available)
            m_module.Reset(::LoadLibraryW(L"Version.dll"));
    }
    return m_available == 1;
}

uint64_t CWindowsFileVersions::Version(const VLString& path)
{
    return CVersionInfo::FileVersion64(path);
}

VLString VLFileVersionText3(const VLString& path)
{
    VLString text;
    CVersionInfo info(path);
    if (FAILED(info.GetVersionText(text, false)))
        return VLString();
    return text;
}
