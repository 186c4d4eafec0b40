/*
 * Each call builds a fresh CInstallWAPlugin on the shared tools host, so no name or uninstall list
 * carries over from one plug-in to the next.
 */
#include "CPackagePlugins.h"

#include "CInstallWAPlugin.h"

bool CPackagePlugins::InstallPlugin(const VLString& path, const VLString& name, VLStringArray& uninstallList)
{
    CInstallWAPlugin plugin(m_tools);
    plugin.SetName(name);
    plugin.SetUninstallList(&uninstallList);
    return plugin.InstallPlugin(path, false);
}

bool CPackagePlugins::RegisterRemoteControlPlugin(const VLString& path)
{
    CInstallWAPlugin plugin(m_tools);
    return plugin.RegisterRemoteControlPlugin(path);
}
