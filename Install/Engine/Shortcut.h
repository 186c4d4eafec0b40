#pragma once
// Shell link files, and the product's shortcuts: the Start-menu folder, the
// desktop and Quick Launch.

#include "VLString.h"

#include <windows.h>

#include <functional>

// Writes a shell link file (IShellLinkW, or IShellLinkA when that is
// missing). Returns the HRESULT of the save or of the first failing step.
HRESULT VLCreateShortcut(const VLString& linkFile, const VLString& target, const VLString& arguments,
                         const VLString* iconFile);

// What the product's shortcuts are made from. The folders come in (each with
// a trailing backslash), so tests aim them at scratch folders.
struct CShortcutJob {
    VLString DestinationFolder;  // the installed product
    VLString ProgramsFolder;     // the common Start-menu programs folder
    VLString DesktopFolder;      // the common desktop
    VLString AppDataFolder;      // the user's application data
    VLString ProductName;        // name form 1: the shortcuts' names
    VLString MainProgram;        // file name of the main program
    VLString StartMenuFolder;    // the product's folder in the Start menu
    VLString LauncherPath;       // full path of the launcher
    bool MediaServer = false;    // feature 104
    bool CdLabeler = false;      // feature 24
    bool MediaEditor = false;    // feature 22
    std::function<VLString(const VLString&)> Translate;  // none: texts as written
    std::function<VLString(const VLString&)> FindArt;    // art file by name; none or empty: no icon
};

// Writes the link only when the target is a file; a failure is not
// reported (it is logged). True when the link was written.
bool VLMakeShortcut(const VLString& linkFile, const VLString& target, const VLString& arguments,
                    const VLString& iconFile);

// The Start-menu folder, emptied of an earlier installation's shortcuts and
// filled anew: the product, the media server (104), the uninstaller, the CD
// labeler (24) and the media editor (22), each when its target exists.
void VLMakeStartMenuShortcuts(const CShortcutJob& job);
// "<application data>Microsoft\Internet Explorer\Quick Launch\<product>.lnk".
void VLMakeQuickLaunchShortcut(const CShortcutJob& job);
// "<common desktop><product>.lnk".
void VLMakeDesktopShortcut(const CShortcutJob& job);
