/*
 * Maps package text to the enums. FindDataAction scans the top-level action list,
 * ParsePackageCommand looks a per-file command up in kCommands, and IsCopyCommand relies on the
 * copy commands having adjacent values.
 */
#include "PackageAction.h"

namespace {

struct CommandName {
    const wchar_t* text;
    PackageCommand command;
};

// Tried in table order with exact comparison; several spellings map to one command, e.g. "EXECUTE"
// and "RUN" both give Run, and all five REG_ spellings give InstallPlugin.
constexpr CommandName kCommands[] = {
    {L"COPY_PLUGINDIR", PackageCommand::CopyPluginDir},
    {L"COPY_HELPDIR", PackageCommand::CopyHelpDir},
    {L"COPY_VISUALIZATIONS", PackageCommand::CopyVisualizations},
    {L"COPY_TRACKINFOS", PackageCommand::CopyTrackInfos},
    {L"COPY_VISSTUDIO", PackageCommand::CopyVisStudio},
    {L"COPY_VISSCRIPTS", PackageCommand::CopyVisScripts},
    {L"COPY_SYSDIR", PackageCommand::CopySysDir},
    {L"COPY_WINDIR", PackageCommand::CopyWinDir},
    {L"COPY_DIRECTORY", PackageCommand::CopyDirectory},
    {L"DELETE", PackageCommand::Delete},
    {L"DELETE_ORIGINAL", PackageCommand::DeleteOriginal},
    {L"DELETE_DIRECTORY", PackageCommand::DeleteDirectory},
    {L"REGISTER", PackageCommand::Register},
    {L"RUN", PackageCommand::Run},
    {L"EXECUTE", PackageCommand::Run},
    {L"INSTALL", PackageCommand::Install},
    {L"REG_WA_IN", PackageCommand::InstallPlugin},
    {L"REG_WA_DSP", PackageCommand::InstallPlugin},
    {L"REG_WA_VIS", PackageCommand::InstallPlugin},
    {L"REG_WA_PLUGIN", PackageCommand::InstallPlugin},
    {L"REG_PLUGIN", PackageCommand::InstallPlugin},
    {L"REGISTRY", PackageCommand::Registry},
    {L"CLOSE_AU", PackageCommand::ProductControl},
    {L"START_AU", PackageCommand::ProductControl},
    {L"RESTART_AU", PackageCommand::ProductControl},
    {L"UPDATE_SERVICELIST", PackageCommand::UpdateServiceList},
};

}  // namespace

PackageDataAction FindDataAction(const VLStringArray& actions)
{
    // Entries that are no data action are passed over, so a list of "REG_PLUGIN" then
    // "installskin" gives InstallSkin; the first data action wins even when a later one differs.
    for (const VLString& action : actions) {
        if (action.EqualsNoCase(L"UNZIPDIR"))
            return PackageDataAction::UnzipDir;
        if (action.EqualsNoCase(L"INSTALLSKIN") || action.EqualsNoCase(L"INSTALLMINISKIN"))
            return PackageDataAction::InstallSkin;
        if (action.EqualsNoCase(L"INSTALLMEDIA") || action.EqualsNoCase(L"PREVIEWMEDIA"))
            return PackageDataAction::InstallMedia;
        if (action.EqualsNoCase(L"NONE"))
            return PackageDataAction::None;
    }
    return PackageDataAction::Invalid;
}

const wchar_t* DataActionName(PackageDataAction action)
{
    switch (action) {
    case PackageDataAction::UnzipDir:
        return L"UNZIPDIR";
    case PackageDataAction::InstallSkin:
        return L"INSTALLSKIN";
    case PackageDataAction::InstallMedia:
        return L"INSTALLMEDIA";
    case PackageDataAction::None:
        return L"NONE";
    case PackageDataAction::Invalid:
        break;
    }
    // Invalid, and any value outside the enum, give "(none)".
    return L"(none)";
}

PackageCommand ParsePackageCommand(const VLString& command)
{
    for (const CommandName& entry : kCommands) {
        if (command == entry.text)
            return entry.command;
    }
    // Fallback for unlisted copy commands: "COPY_FONTS" gives CopyProgramDir, since no table entry
    // matches it.
    if (command.StartsWith(L"COPY_"))
        return PackageCommand::CopyProgramDir;
    return PackageCommand::Unknown;
}

bool IsCopyCommand(PackageCommand command)
{
    // Relies on CopyPluginDir to CopyProgramDir being 1 to 10, so a new copy command must be
    // numbered inside that range.
    return command >= PackageCommand::CopyPluginDir && command <= PackageCommand::CopyProgramDir;
}
