#pragma once
// The names under which an install hands its deferred file operations to
// the completion program (the installed "PackageInstaller.exe" started with
// "/FinishInstall" at the next logon): the machine settings section
// "Installer\Finalize" with one value per operation, the RunOnce entry that
// starts the program, and the staging folder beside the installed files.
// The installer writes them; the completion program reads, carries out and
// removes them.

#include "VLString.h"

namespace VLDeferred {

inline constexpr wchar_t kFinalizeSection[] = L"Installer\\Finalize";  // machine scope
// Value names, numbered from 0 for each name separately, in list order.
inline constexpr wchar_t kDeleteFileName[] = L"Delete File";      // "target|_DELETEFILE"
inline constexpr wchar_t kInstallFileName[] = L"Install File";    // "target|staged", "|staged package"
inline constexpr wchar_t kRegisterFileName[] = L"Register File";  // "target|_REGISTERFILE"
inline constexpr wchar_t kDeleteMark[] = L"_DELETEFILE";
inline constexpr wchar_t kRegisterMark[] = L"_REGISTERFILE";

// HKEY_CURRENT_USER: Windows starts the command once at the next logon.
inline constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr wchar_t kRunOnceValue[] = L"Install Wizard Completion";
inline constexpr wchar_t kCompletionProgram[] = L"PackageInstaller.exe";
inline constexpr wchar_t kCompletionSwitch[] = L"/FinishInstall";

// Below the destination folder.
inline constexpr wchar_t kStagingFolderName[] = L"Setup\\";

// "\"<destination>PackageInstaller.exe\" \"/FinishInstall\"".
inline VLString CompletionCommand(const VLString& destinationFolder)
{
    return L"\"" + destinationFolder + kCompletionProgram + L"\" \"" + kCompletionSwitch + L"\"";
}

}  // namespace VLDeferred
