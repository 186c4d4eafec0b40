// The per-file commands of CInstallPackage: one dispatch that logs every
// command, the copies with their uninstall entries, and the rest.
#include "CInstallPackage.h"

#include "CAUCommandLine.h"
#include "PackagePathRules.h"
#include "PackageRegistryValue.h"
#include "VLDirectoryFinder.h"
#include "VLFileSystem.h"
#include "VLFolders.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLRunProgram.h"
#include "VLServerRegistration.h"
#include "VLToolsHost.h"

#include <windows.h>

namespace {

constexpr const wchar_t* kTag = L"CInstallPackage";

// The address schemes a URL file entry may use, matched at the start of the text.
bool IsAddress(const VLString& text)
{
    return text.StartsWith(L"http://", false) || text.StartsWith(L"https://", false) ||
           text.StartsWith(L"ftp://", false);
}

}  // namespace

bool CInstallPackage::RunCommand(FileState& file, const PackageFileAction& action)
{
    const PackageCommand command = ParsePackageCommand(action.Command);
    // Every command is logged before the entry check, so refused commands also appear in the log.
    VLLog::WriteFormat(kTag, L"%s %s on '%s'", action.Command, action.Param, file.CurrentFile);
    // A file entry is either the whole data folder, a name below it or an
    // address; anything else could name a file elsewhere on the machine.
    const bool wholeFolder = !file.IsUrl && file.FileText.EqualsNoCase(L"*.*");
    // The check runs for each command of the entry, before dispatch, so an unsafe entry fails even
    // a Delete.
    if (file.IsUrl ? !IsAddress(file.FileText) : !wholeFolder && !IsContainedRelativePath(file.FileText))
        return Fail(VLString::Format(L"Unsafe file name in package.\r\n%s", file.FileText));

    switch (command) {
    case PackageCommand::CopyPluginDir:
    case PackageCommand::CopyHelpDir:
    case PackageCommand::CopyVisualizations:
    case PackageCommand::CopyTrackInfos:
    case PackageCommand::CopyVisStudio:
    case PackageCommand::CopyVisScripts:
    case PackageCommand::CopySysDir:
    case PackageCommand::CopyWinDir:
    case PackageCommand::CopyDirectory:
    case PackageCommand::CopyProgramDir: {
        bool refused = false;
        const VLString destination = CopyDestination(command, action.Param, refused);
        // A refused destination is still handed on so Copy records the failure with its path.
        return Copy(file, destination, refused);
    }
    case PackageCommand::Delete:
        // Removes the current file, which is the installed copy once a copy command has run.
        VLFileSystem::RemoveFile(file.CurrentFile);
        return true;
    case PackageCommand::DeleteOriginal:
        // Removes the entry's file as it was before any copy, for example the unpacked original
        // after it was copied into Plugins.
        VLFileSystem::RemoveFile(file.SourceFile);
        return true;
    case PackageCommand::DeleteDirectory:
        DeleteDirectory(action.Param);
        return true;
    case PackageCommand::Register:
        return Register(file.CurrentFile);
    case PackageCommand::Run:
        return RunFile(file.CurrentFile, action.Param);
    case PackageCommand::Install:
        return InstallWithPackageInstaller(file.CurrentFile);
    case PackageCommand::InstallPlugin:
        return InstallPlugin(file.CurrentFile);
    case PackageCommand::Registry:
        WriteRegistry(action.Param);
        return true;
    case PackageCommand::ProductControl:
        VLLog::Write(kTag, L"The running product is left alone");
        return true;
    case PackageCommand::UpdateServiceList:
        UpdateServiceList();
        return true;
    case PackageCommand::Unknown:
    case PackageCommand::Invalid:
        break;
    }
    // Unknown commands do not fail the install; the next command runs.
    VLLog::WriteFormat(kTag, L"Unknown command '%s' skipped", action.Command);
    return true;
}

VLString CInstallPackage::CopyDestination(PackageCommand command, const VLString& param, bool& refused) const
{
    const VLString& program = m_services.ProgramFolder;
    refused = false;
    switch (command) {
    case PackageCommand::CopyPluginDir:
        return program + L"Plugins\\";
    case PackageCommand::CopyHelpDir:
        return program + L"Help\\";
    case PackageCommand::CopyVisualizations:
        return program + L"Visualizations\\" + m_folderName + L"\\";
    case PackageCommand::CopyTrackInfos:
        return program + L"Visualizations\\Track Info\\" + m_folderName + L"\\";
    case PackageCommand::CopyVisStudio:
        return program + L"Visualizations\\Vis Studio\\";
    case PackageCommand::CopyVisScripts:
        return program + L"Visualizations\\Vis Studio\\" + m_folderName + L"\\";
    case PackageCommand::CopySysDir:
        return VLFolders::GetSystemFolder();
    case PackageCommand::CopyWinDir:
        return VLFolders::GetWindowsFolder();
    case PackageCommand::CopyDirectory: {
        VLString relative = param;
        // Example: "FullSkins\Foo" becomes "Skins\Darovad Iduv\Foo" before the containment check.
        relative.Replace(L"FullSkins", L"Skins\\Darovad Iduv", false);
        VLString folder;
        refused = !ProgramSubfolder(program, relative, folder);
        if (refused)
            VLLog::WriteFormat(kTag, L"COPY_DIRECTORY '%s' refused: not a folder below the program folder", param);
        // On refusal the unchecked path comes back only so the failure text can name it; Copy does
        // not write there.
        return refused ? VLPath::AddTrailingBackslash(program + relative) : folder;
    }
    default:
        // COPY_PROGRAM_DIR, and any command without its own folder, copies into the program
        // folder.
        return program;
    }
}

bool CInstallPackage::CopyTree(const VLString& from, const VLString& to)
{
    // Walks the source recursively. Each file copied adds an "F" entry, each folder it creates
    // adds a "D" entry before the entries for its contents, and the first failure stops the walk
    // with the entries so far kept.
    VLDirectoryFinder finder(from);
    while (finder.Next()) {
        const VLString target = to + finder.GetName();
        if (finder.IsFolder()) {
            const VLString folder = target + L"\\";
            // Only a folder this package made is the package's to remove.
            const bool existed = VLFileSystem::DirectoryExists(folder);
            if (!VLFileSystem::EnsureDirectory(folder))
                return false;
            if (!existed)
                m_uninstallList.Add(L"D" + folder);
            if (!CopyTree(finder.GetPath(), folder))
                return false;
        } else {
            // Cleared before the overwrite so a read-only file already there can be replaced, and
            // again afterwards so the copy is not left read-only.
            VLFileSystem::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
            if (!VLFileSystem::CopyFileTo(finder.GetPath(), target, true))
                return false;
            VLFileSystem::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
            m_uninstallList.Add(L"F" + target);
        }
    }
    return true;
}

bool CInstallPackage::Copy(FileState& file, const VLString& destination, bool refused)
{
    if (!file.IsUrl && file.FileText.EqualsNoCase(L"*.*")) {
        DWORD error = ERROR_BAD_PATHNAME;
        if (!refused) {
            if (VLFileSystem::EnsureDirectory(destination) && CopyTree(m_dataFolder, destination)) {
                // Later commands of this and of later entries resolve their files against the
                // copied folder.
                m_dataFolder = destination;
                return true;
            }
            // The error code of whichever step failed last; a refused destination reports
            // ERROR_BAD_PATHNAME instead.
            error = ::GetLastError();
        }
        return Fail(VLString::Format(L"Failed to move folder. Error: %d", error));
    }
    // An address has no place below a folder.
    const VLString target = destination + file.FileText;
    if (!refused && !file.IsUrl && VLFileSystem::EnsureDirectory(VLPath::GetFolder(target))) {
        VLFileSystem::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
        if (VLFileSystem::CopyFileTo(file.CurrentFile, target, true)) {
            VLFileSystem::SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
            // Following commands such as REGISTER or RUN then act on the installed copy.
            file.CurrentFile = target;
            m_uninstallList.Add(L"F" + target);
            return true;
        }
    }
    return Fail(VLString::Format(L"Destination file is in use.\r\n%s", target));
}

void CInstallPackage::DeleteDirectory(const VLString& param)
{
    VLString folder;
    // Never the program folder itself, never outside it.
    if (param.IsEmpty() || !ProgramSubfolder(m_services.ProgramFolder, param, folder)) {
        VLLog::WriteFormat(kTag, L"DELETE_DIRECTORY '%s' refused: not a folder below the program folder", param);
        return;
    }
    VLFileSystem::DeleteDirectoryTree(folder);
}

bool CInstallPackage::Register(const VLString& file)
{
    // In-process registration first; the plug-in service is the fallback only when one was
    // supplied.
    if (RegisterServerInProcess(file))
        return true;
    if (m_services.Plugins && m_services.Plugins->RegisterRemoteControlPlugin(file))
        return true;
    return Fail(VLString::Format(L"Failed to register object.\r\n%s", file));
}

bool CInstallPackage::RunFile(const VLString& file, const VLString& param)
{
    VLRunProgramOptions options;
    options.File = file;
    options.QuietShellErrors = true;  // the failure text says it; no shell box waits for a person
    // Exactly "DONTWAIT" starts the file with no arguments and does not wait; any other value is
    // passed as one argument and the install waits, for example "/S".
    const bool dontWait = param == L"DONTWAIT";
    if (!dontWait) {
        if (!param.IsEmpty())
            options.Parameters.Add(param);
        options.Wait = true;
    }
    if (RunProgram(options))
        return true;
    const DWORD error = ::GetLastError();
    if (dontWait)
        return Fail(VLString::Format(L"Failed to start process.\r\n%s\r\nError: %d", file, error));
    return Fail(VLString::Format(L"Failed to start process.\r\n%s %s\r\nError: %d", file, param, error));
}

bool CInstallPackage::InstallWithPackageInstaller(const VLString& file)
{
    // Quoted when it holds a space, or the package installer would read two arguments.
    const VLString parameters = L"/Q /Install " + (file.Find(L' ') >= 0 ? L"\"" + file + L"\"" : file);
    VLRunProgramOptions options;
    options.File = m_services.ProgramFolder + L"PackageInstaller.exe";
    options.Parameters.Add(parameters);
    options.QuietShellErrors = true;
    options.Wait = true;
    if (RunProgram(options))
        return true;
    const DWORD error = ::GetLastError();
    return Fail(VLString::Format(L"Failed to install using Package Installer.\r\nParameters: %s\r\nError: %d",
                                 parameters, error));
}

bool CInstallPackage::InstallPlugin(const VLString& file)
{
    // The plug-in service adds its own uninstall entries to m_uninstallList.
    if (m_services.Plugins && m_services.Plugins->InstallPlugin(file, m_definition.Name, m_uninstallList))
        return true;
    return Fail(VLString::Format(L"Failed to install plug-in.\r\n%s", file));
}

void CInstallPackage::WriteRegistry(const VLString& param)
{
    const VLString productName = m_services.Tools ? m_services.Tools->GetProductName(3) : VLString();
    PackageRegistryValue value;
    // The product name and program folder are handed to the parser along with the parameter text.
    if (!ParsePackageRegistryValue(param, productName, m_services.ProgramFolder, value)) {
        VLLog::Write(kTag, L"REGISTRY: fewer than four fields, nothing written");
        return;
    }
    WritePackageRegistryValue(value);
}

void CInstallPackage::UpdateServiceList()
{
    // The running product is detected by its window class; without such a window nothing is sent.
    if (!::FindWindowW(L"QBFrame", nullptr)) {
        VLLog::Write(kTag, L"UPDATE_SERVICELIST: the product is not running");
        return;
    }
    if (m_services.ForwardCommandLine) {
        m_services.ForwardCommandLine(L"/ServiceUpdate");
        return;
    }
    const VLString mainProgram = m_services.Tools ? m_services.Tools->GetMainProgram() : VLString();
    // Without a known main program the command-line helper gets an empty path.
    CAUCommandLine(mainProgram.IsEmpty() ? VLString() : m_services.ProgramFolder + mainProgram)
        .Execute(L"/ServiceUpdate");
}
