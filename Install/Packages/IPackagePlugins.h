#pragma once
// What the package interpreter asks of the plug-in installer: the plug-in
// commands and the remote-control fallback of "REGISTER". CPackagePlugins
// answers it with CInstallWAPlugin; the interpreter works without one (the
// plug-in commands then fail), so packages without plug-ins need nothing more.

#include "VLString.h"
#include "VLStringArray.h"

class IPackagePlugins {
public:
    virtual ~IPackagePlugins() = default;
    // Installs the file as a plug-in recorded under name; "K" entries go to
    // uninstallList. Not silent: the plug-in installer may show its boxes.
    virtual bool InstallPlugin(const VLString& path, const VLString& name, VLStringArray& uninstallList) = 0;
    // False when the file is no remote-control plug-in this product accepts.
    virtual bool RegisterRemoteControlPlugin(const VLString& path) = 0;
};
