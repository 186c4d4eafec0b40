/*
 * Pure path tests and decision functions for file placement. VLDecidePlacement chains them: the
 * 64-bit test first, then the core-module test, then the check-version rule, which is the only
 * step that asks the version source. VLDecideRegistration and the two copy-failure functions turn
 * a placed or failed file into what follows, each by a fixed first-match order.
 */
#include "PlacementRules.h"

#include <cwchar>

// "VLAudio.dll" is the audio engine module; the other six are named by the
// product. Order matters: the copy goes in this order and stops at the first
// failure.
const wchar_t* const kCoreModules[kCoreModuleCount] = {
    L"VLAudio.dll",  L"VLImage.dll",     L"VLReader.dll",     L"VLDisc.dll",
    L"VLPlayer.dll", L"VLWMFactory.dll", L"VLTelevision.dll",
};

namespace {

// False for a null text; the match is exact in letter case.
bool ContainsCaseSensitive(const wchar_t* text, const wchar_t* part)
{
    return text && std::wcsstr(text, part) != nullptr;
}

}  // namespace

bool VLIs64BitTarget(const VLString& target, const VLString& x64Folder)
{
    // An empty folder is skipped, so that only the driver name can mark the file 64-bit.
    if (!x64Folder.IsEmpty() && target.StartsWith(x64Folder, false))
        return true;
    return target.EndsWith(L"\\VelmoraASIODriver64.dll", false);
}

bool VLIsCoreModulePath(const VLString& source)
{
    for (const wchar_t* name : kCoreModules)
        if (source.FindNoCase(name) >= 0)
            return true;
    return false;
}

bool VLIsVersionCheckedPath(const VLString& source)
{
    if (source.GetLength() < 2)
        return false;
    // Searching from the second character means a bare ".dll" (length 4) leaves "dll" and is not
    // checked, while "a.dll" is.
    const wchar_t* afterFirst = static_cast<const wchar_t*>(source) + 1;
    return ContainsCaseSensitive(afterFirst, L".dll") || ContainsCaseSensitive(afterFirst, L".exe") ||
           ContainsCaseSensitive(afterFirst, L".ocx") || ContainsCaseSensitive(afterFirst, L".ax");
}

bool VLIsShellExtension(const VLString& path)
{
    return path.EndsWith(L"VLShellExt.dll", false);
}

bool VLIsRegistrablePath(const VLString& source)
{
    // Unlike the version test, this starts at the first character and leaves out ".exe", so
    // "x.exe" is version-checked but never registered.
    bool component = ContainsCaseSensitive(source, L".dll") || ContainsCaseSensitive(source, L".ocx") ||
                     ContainsCaseSensitive(source, L".ax");
    return component && !VLIsShellExtension(source);
}

CPlacementDecision VLDecidePlacement(const CPlaceInput& in, IFileVersionSource& versions)
{
    CPlacementDecision out;
    if (!in.Source || !in.Target)
        return out;
    // Used when no x64 folder is given; then only the driver name decides.
    static const VLString kNoFolder;
    out.Is64BitFile = VLIs64BitTarget(*in.Target, in.X64Folder ? *in.X64Folder : kNoFolder);
    if (out.Is64BitFile && !in.Is64BitWindows)
        out.Action = EPlaceDecision::Skip64BitOn32;
    else if (VLIsCoreModulePath(*in.Source))
        out.Action = EPlaceDecision::LeaveCoreModule;
    else if (in.Mode != kModeCheckVersion || !VLIsVersionCheckedPath(*in.Source) || !versions.Available())
        out.Action = EPlaceDecision::Copy;
    else {
        // Unsigned: a missing target (0) loses against any versioned source,
        // and a source without a version (0) never replaces anything, so the
        // target's version is read only when it can matter.
        uint64_t source = versions.Version(*in.Source);
        // Example: source 5 against target 3 gives Copy, and 5 against 5 gives KeepExisting; with
        // TargetMissing the target's version is never read.
        bool newer = source != 0 && (in.TargetMissing || source > versions.Version(*in.Target));
        out.Action = newer ? EPlaceDecision::Copy : EPlaceDecision::KeepExisting;
    }
    return out;
}

ERegistration VLDecideRegistration(const VLString& source, bool deferred, bool is64BitFile, bool haveRegistrationList)
{
    if (!VLIsRegistrablePath(source))
        return ERegistration::None;
    // Checked before the 64-bit test, so a deferred 64-bit file is registered at restart, not by
    // RegSvr32.
    if (deferred)
        return ERegistration::AtRestart;
    if (is64BitFile)
        return ERegistration::RegSvr32x64;
    if (haveRegistrationList)
        return ERegistration::AddToList;
    return ERegistration::InProcess;
}

CCopyFailureOutcome VLDecideCopyFailure(bool replacedAtRestart, const VLString& source, const VLString& target)
{
    CCopyFailureOutcome out;
    // Without a scheduled replacement the file is only staged, and none of the other flags are
    // set.
    if (!replacedAtRestart) {
        out.Stage = true;
        return out;
    }
    out.Deferred = true;
    if (VLIsShellExtension(source))
        out.ClearShellExtension = true;
    else if (target.FindNoCase(L"Windows\\Fonts") < 0)
        out.SetRestartRequired = true;  // fonts are taken up without a restart
    return out;
}

ECopyFailureKind VLClassifyCopyFailure(DWORD error, bool sourceReadable)
{
    // An unreadable source is fatal whatever the error code.
    if (!sourceReadable)
        return ECopyFailureKind::Fatal;
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return ECopyFailureKind::TargetInUse;
    default:
        return ECopyFailureKind::Fatal;
    }
}
