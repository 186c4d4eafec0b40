#pragma once
// Installs one plug-in library: finds its kind from the file itself (the
// product's own input interface, a Winamp 2 input, DSP or visualisation
// plug-in, a VST 2 effect), reads its self-description and writes its record
// into the product's settings, where the product and the file association
// catalogue find it. The package interpreter also uses the remote-control
// registration as its fallback for "REGISTER".

#include "VLLibrary.h"
#include "VLString.h"
#include "VLStringArray.h"

class VLSettingsSection;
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

    // The message posted to the running product's main window after a
    // successful install (the application range plus 1000), and its wParam.
    static constexpr UINT kProductMessage = WM_APP + 1000;
    static constexpr WPARAM kPluginsChanged = 33011;

private:
    // The steps of InstallPlugin by kind; each is true when it recorded the
    // plug-in. `faulted` is set when plug-in code crashed.
    bool InstallOwnInput(const VLLibrary& library, const VLString& path, bool silent, bool& faulted);
    bool InstallVstEffect(const VLString& path);
    bool InstallWinampInput(const VLLibrary& library, const VLString& path, bool& faulted);
    bool InstallWinampDsp(const VLLibrary& library, const VLString& path, bool& faulted);
    // Appends "K" + the section's full path to the uninstall list.
    void AddUninstallEntry(const VLSettingsSection& section);
    void WriteUninstallRecord();
    void ShowInformation(bool silent, const VLString& text) const;
    // The running product's main window; null when it does not run.
    HWND FindProductWindow() const;

    const VLToolsHost& m_tools;
    VLString m_name;
    VLStringArray* m_uninstallList = nullptr;
    // A remote-control plug-in stays loaded as long as this object: it may
    // have started threads in "gir_open" that are never stopped.
    VLLibrary m_remoteControlLibrary;
};

// The install engine's entry: an unnamed plug-in without an uninstall list,
// installed silently.
bool InstallPluginFile(const VLToolsHost& tools, const VLString& path);
