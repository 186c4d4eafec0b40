#pragma once
// The package interpreter's vocabulary: the top-level action that says what
// the data is, and the per-file commands. Each entry names its operand; 0 is
// invalid so that an unset value never runs as a command.

#include "VLString.h"
#include "VLStringArray.h"

// What the package's data is; the first match in the top-level list wins.
enum class PackageDataAction : int {
    Invalid = 0,
    UnzipDir = 1,      // "UNZIPDIR": an archive, unpacked into the temporary folder + Name
    InstallSkin = 2,   // "INSTALLSKIN", "INSTALLMINISKIN": a skin archive, unpacked into the skin folders
    InstallMedia = 3,  // "INSTALLMEDIA", "PREVIEWMEDIA": used in place
    None = 4,          // "NONE": no data; the files lie beside the package file
};

// The first of the four data actions in the list (without regard to case);
// Invalid when there is none.
PackageDataAction FindDataAction(const VLStringArray& actions);
// "UNZIPDIR" and so on, for the log.
const wchar_t* DataActionName(PackageDataAction action);

// Per-file commands. Operand: the current file, the data folder and the
// command's parameter text as listed.
enum class PackageCommand : int {
    Invalid = 0,
    CopyPluginDir = 1,       // "COPY_PLUGINDIR": into program folder + "Plugins\"
    CopyHelpDir = 2,         // "COPY_HELPDIR": into "Help\"
    CopyVisualizations = 3,  // "COPY_VISUALIZATIONS": into "Visualizations\" + Name
    CopyTrackInfos = 4,      // "COPY_TRACKINFOS": into "Visualizations\Track Info\" + Name
    CopyVisStudio = 5,       // "COPY_VISSTUDIO": into "Visualizations\Vis Studio\"
    CopyVisScripts = 6,      // "COPY_VISSCRIPTS": into "Visualizations\Vis Studio\" + Name
    CopySysDir = 7,          // "COPY_SYSDIR": into the Windows system folder
    CopyWinDir = 8,          // "COPY_WINDIR": into the Windows folder
    CopyDirectory = 9,       // "COPY_DIRECTORY": parameter = folder below the program folder
    CopyProgramDir = 10,     // any other "COPY_": into the program folder
    Delete = 11,             // "DELETE": the current file
    DeleteOriginal = 12,     // "DELETE_ORIGINAL": the entry's source file
    DeleteDirectory = 13,    // "DELETE_DIRECTORY": parameter = folder below the program folder
    Register = 14,           // "REGISTER": DllRegisterServer, else remote-control plug-in
    Run = 15,                // "RUN", "EXECUTE": parameter "DONTWAIT" or the program's parameter text
    Install = 16,            // "INSTALL": PackageInstaller.exe "/Q /Install <file>"
    InstallPlugin = 17,      // "REG_WA_IN", "REG_WA_DSP", "REG_WA_VIS", "REG_WA_PLUGIN", "REG_PLUGIN"
    Registry = 18,           // "REGISTRY": parameter "root|key|name|data"
    ProductControl = 19,     // "CLOSE_AU", "START_AU", "RESTART_AU": the product is left alone
    UpdateServiceList = 20,  // "UPDATE_SERVICELIST": "/ServiceUpdate" to a running product
    Unknown = 21,            // anything else: succeeds
};

// Commands compare exactly; any other "COPY_" command copies into the
// program folder, any other text is Unknown.
PackageCommand ParsePackageCommand(const VLString& command);
bool IsCopyCommand(PackageCommand command);
