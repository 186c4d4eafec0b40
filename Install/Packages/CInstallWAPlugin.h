#pragma once
// Installs one plug-in library: finds its kind from the file itself (the
// product's own input interface, a Winamp 2 input, DSP or visualisation
// plug-in, a VST 2 effect), reads its self-description and writes its record
// into the product's settings, where the product and the file association
// catalogue find it. The package interpreter also uses the remote-control
// registration as its fallback for "REGISTER".

#include "VLString.h"
#include "VLStringArray.h"

class VLToolsHost;

class CInstallWAPlugin {
public:
    // `tools` answers the settings sections, boxes and translations; it must
    // outlive the object.
    explicit CInstallWAPlugin(const VLToolsHost& tools);
    virtual ~CInstallWAPlugin() = default;

    // The name the plug-in is recorded under; filled from the plug-in's own
    // description when empty at the start of an install.
    void SetName(const VLString& name) { m_name = name; }
    const VLString& GetName() const { return m_name; }
    // The package's uninstall list that "K" entries are appended to; not
    // owned. Null: a list of the call's own.
    void SetUninstallList(VLStringArray* list) { m_uninstallList = list; }

    // Recognises and records one plug-in. With silent, no box is shown.
    bool InstallPlugin(const VLString& path, bool silent);
    // A remote-control plug-in's record; false (nothing written) when the
    // library is not one this product accepts.
    bool RegisterRemoteControlPlugin(const VLString& path);
    // The input records of one extension group ("mp3;mp2").
    bool RegisterInputEntry(const VLString& extensions, const VLString& pluginDescription,
                            const VLString& groupDescription, const VLString& path);

private:
    const VLToolsHost& m_tools;
    VLString m_name;
    VLStringArray* m_uninstallList = nullptr;
};

// The install engine's entry: an unnamed plug-in without an uninstall list,
// installed silently.
bool InstallPluginFile(const VLToolsHost& tools, const VLString& path);
