/*
 * Checks names that come from a package before they become paths. IsContainedRelativePath is the
 * base test, and IsSafeComponentName and ProgramSubfolder build on it. DownloadExtension only
 * picks an extension from a data file name.
 */
#include "PackagePathRules.h"

#include "VLPath.h"
#include "VLStringArray.h"

bool IsContainedRelativePath(const VLString& path)
{
    // A leading separator would start at the drive root, and a ":" could name a drive or a stream.
    // Control characters below 32 are refused by the loop that follows.
    if (path.IsEmpty() || path[0] == L'\\' || path[0] == L'/' || path.FindOneOf(L":*?\"<>|") >= 0)
        return false;
    for (int i = 0; i < path.GetLength(); ++i) {
        if (path[i] < 32)
            return false;
    }
    VLString normalized = path;
    normalized.Replace(L'/', L'\\');
    // Trailing separators go before splitting, so "Skins\" passes. An inner "a\\b" still gives an
    // empty segment and fails.
    normalized.TrimTrailingBackslashes();
    VLStringArray segments;
    segments.Split(normalized, L"\\");
    for (VLString segment : segments) {
        // "..", ".", and names Windows shortens to them (". .", "... ").
        segment.TrimRight(L". ");
        if (segment.IsEmpty())
            return false;
    }
    return true;
}

bool IsSafeComponentName(const VLString& name)
{
    VLString single = name;
    // "Plugins\" becomes "Plugins" and passes, while "a\b" keeps its inner separator and fails.
    if (single.GetLast() == L'\\')
        single = single.Left(single.GetLength() - 1);
    return IsContainedRelativePath(single) && single.FindOneOf(L"\\/") < 0;
}

bool ProgramSubfolder(const VLString& programFolder, const VLString& relative, VLString& folder)
{
    folder.Empty();
    // An empty relative is accepted here even though IsContainedRelativePath refuses it.
    if (relative.IsEmpty()) {
        folder = VLPath::AddTrailingBackslash(programFolder);
        return true;
    }
    if (!IsContainedRelativePath(relative))
        return false;
    VLString normalized = relative;
    normalized.Replace(L'/', L'\\');
    folder = VLPath::AddTrailingBackslash(VLPath::AddTrailingBackslash(programFolder) + normalized);
    return true;
}

VLString DownloadExtension(const VLString& dataFileName)
{
    // The search starts at index 1, so ".mpl" at the very start does not count. "list.mpl.zip"
    // gives "mpl", "song.mp3" gives "mp3", and "a.jpeg" gives "tmp".
    if (dataFileName.Find(L".mpl", 1) >= 1)
        return L"mpl";
    if (dataFileName.GetLength() >= 4 && dataFileName[dataFileName.GetLength() - 4] == L'.')
        return dataFileName.Right(3);
    return L"tmp";
}
