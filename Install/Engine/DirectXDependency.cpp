/*
 * Decides whether the DirectX setup must run. A skipped Windows version, or a probe DLL already in
 * the system folder, counts as done; otherwise the runner locates or downloads the setup and runs
 * it.
 */
#include "DirectXDependency.h"

#include "VLFileSystem.h"
#include "VLFolders.h"
#include "VLLog.h"

bool CInstallDirectX::Install()
{
    if (IsSkippedWindowsVersion(m_context.OsVersionCode)) {
        VLLog::WriteFormat(L"CInstallDirectX", L"Windows version code %d: not installed", m_context.OsVersionCode);
        return true;
    }
    const VLString probe = VLFolders::GetSystemFolder() + kProbeFile;
    if (VLFileSystem::FileExists(probe)) {
        VLLog::WriteFormat(L"CInstallDirectX", L"'%s' is present: nothing to install", probe);
        return true;
    }
    return m_runner.RunSetupProgram(kSetupFile, VLString(), L"DirectX components");
}
