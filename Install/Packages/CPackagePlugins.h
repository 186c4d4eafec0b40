#pragma once
// The plug-in installer behind the package interpreter's plug-in commands.

#include "IPackagePlugins.h"

class VLToolsHost;

class CPackagePlugins final : public IPackagePlugins {
public:
    // `tools` must outlive the object.
    explicit CPackagePlugins(const VLToolsHost& tools) : m_tools(tools) {}

    bool InstallPlugin(const VLString& path, const VLString& name, VLStringArray& uninstallList) override;
    bool RegisterRemoteControlPlugin(const VLString& path) override;

private:
    const VLToolsHost& m_tools;
};
