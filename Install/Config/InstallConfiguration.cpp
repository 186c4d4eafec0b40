/*
 * Reads Install.xml and fills the support, library, media and downgrade fields.
 * LoadInstallConfiguration first sets the default Support and Library folders below the installer
 * folder. It then looks for the document beside the installer or one folder up; any problem with
 * the document is logged and leaves the defaults. Relative folder values are resolved against the
 * document's own folder and used only when that folder exists. FindSupportFile and CollectPackages
 * search the support folders in the order they were added.
 */
#include "InstallConfiguration.h"

#include "VLLog.h"

#include "VLFileLister.h"
#include "VLFileSystem.h"
#include "VLXmlDocument.h"

namespace {

bool IsAbsolute(const VLString& path)
{
    const wchar_t* s = path.GetString();
    // Two leading backslashes mark a UNC path. Otherwise a drive letter, a colon and a backslash
    // are needed, so "C:x" counts as relative.
    if (s[0] == L'\\' && s[1] == L'\\')
        return true;
    bool letter = (s[0] >= L'a' && s[0] <= L'z') || (s[0] >= L'A' && s[0] <= L'Z');
    return letter && s[1] == L':' && s[2] == L'\\';
}

VLString WithTrailingBackslash(VLString path)
{
    if (!path.IsEmpty() && path.GetLast() != L'\\')
        path += L'\\';
    return path;
}

// Splits at backslashes, drops "." and empty segments and lets ".." take
// away the segment before it. The drive or the UNC server name is never
// taken away: "C:\..\x" stays on C:.
VLString NormalizeSegments(const VLString& path)
{
    const wchar_t* s = path.GetString();
    const int length = path.GetLength();
    VLString lead;
    int pos = 0;
    if (length >= 2 && s[0] == L'\\' && s[1] == L'\\') {
        lead = L"\\\\";
        pos = 2;
    }
    VLStringArray segments;
    int keep = 0;  // leading segments that ".." must not remove
    // Running up to and including length makes the text after the last backslash a segment too; an
    // empty final piece is skipped.
    while (pos <= length) {
        int end = pos;
        while (end < length && s[end] != L'\\')
            ++end;
        VLString segment(s + pos, end - pos);
        pos = end + 1;
        if (segment.IsEmpty() || segment == L".")
            continue;
        // keep becomes 1 when the first segment is a drive such as "C:" or the server of a UNC
        // path.
        if (segments.GetCount() == 0 && (!lead.IsEmpty() || (segment.GetLength() == 2 && segment[1] == L':')))
            keep = 1;
        // A ".." after another ".." is kept, so a relative path keeps all its leading ones:
        // ..\..\x stays as written.
        if (segment == L".." && segments.GetCount() > keep && !(segments[segments.GetCount() - 1] == L"..")) {
            segments.RemoveAt(segments.GetCount() - 1);
            continue;
        }
        if (segment == L".." && segments.GetCount() <= keep && keep)
            continue;  // already at the root
        segments.Add(segment);
    }
    VLString out = lead;
    for (int i = 0; i < segments.GetCount(); ++i) {
        out += segments[i];
        out += L'\\';
    }
    return out;
}

}  // namespace

// Example: the document D:\Pkg\Install.xml and the value ..\Media give D:\Pkg\..\Media, which
// normalizes to D:\Media\. An absolute value only gains a trailing backslash and is not
// normalized.
VLString ResolveConfigurationFolder(const VLString& documentPath, const VLString& value)
{
    if (value.IsEmpty())
        return VLString();
    if (IsAbsolute(value))
        return WithTrailingBackslash(value);
    int slash = documentPath.ReverseFind(L'\\');
    VLString combined = slash >= 0 ? documentPath.Left(slash + 1) : VLString();
    combined += value;
    return NormalizeSegments(combined);
}

bool LoadInstallConfiguration(const VLString& installerFolder, const InstallConfigurationFields& fields,
                              const InstallFolderExists& folderExists)
{
    auto exists = [&folderExists](const VLString& folder) {
        return folderExists ? folderExists(folder) : VLFileSystem::DirectoryExists(folder);
    };

    // These defaults are set before the document is read, so the installer's own Support folder is
    // always first in the search order.
    fields.SupportFolders.Add(installerFolder + L"Support\\");
    fields.LibraryFolder = installerFolder + L"Library\\";

    VLString documentPath = installerFolder + L"Install.xml";
    // If the file is not beside the installer, the folder above is tried. When neither holds it,
    // the check below logs it and the defaults stand.
    if (!VLFileSystem::FileExists(documentPath))
        documentPath = installerFolder + L"..\\Install.xml";

    // Problems never stop the start-up, but each one is in the log, so a
    // run that fell back to the defaults says why.
    static const wchar_t kTag[] = L"LoadInstallConfiguration";
    if (!VLFileSystem::FileExists(documentPath)) {
        VLLog::Write(kTag, L"No Install.xml beside the installer or one folder up: defaults apply");
        return true;
    }
    VLXmlDocument doc;
    bool loaded = doc.Load(documentPath);
    if (!doc.GetError().IsEmpty())
        VLLog::WriteFormat(kTag, L"'%s' does not parse: %s", documentPath, doc.GetError());
    if (!loaded) {
        VLLog::WriteFormat(kTag, L"'%s' could not be read: defaults apply", documentPath);
        return true;
    }
    if (!doc.FindElem(L"/VLIC")) {
        VLLog::WriteFormat(kTag, L"'%s' has no root element \"VLIC\": defaults apply", documentPath);
        return true;
    }
    if (doc.GetAttrib(L"version").ToDouble() < 1.0) {
        VLLog::WriteFormat(kTag, L"'%s' has a version below 1.0: defaults apply", documentPath);
        return true;
    }
    // A document without Settings changes nothing and is not logged.
    if (!doc.FindChildElem(L"Settings", true))
        return true;
    doc.IntoElem();  // Settings is current; each lookup starts at its first child

    // Folder names are used as written: white space around a name is part
    // of it (such a folder is rarely there, and is then not used).
    VLString support = doc.GetChildData(L"SupportFiles");
    if (!support.IsEmpty()) {
        VLString folder = ResolveConfigurationFolder(documentPath, support);
        if (exists(folder))
            fields.SupportFolders.Add(folder);
    }

    // Any non-empty value that reads as a nonzero number allows downgrades; "0" forbids them.
    VLString downgrade = doc.GetChildData(L"AllowDowngrade");
    if (!downgrade.IsEmpty())
        fields.AllowDowngrade = downgrade.ToInt() != 0;

    VLString media = doc.GetChildData(L"BundledMedia");
    if (!media.IsEmpty()) {
        VLString folder = ResolveConfigurationFolder(documentPath, media);
        if (exists(folder))
            fields.MediaFolder = folder;
    }
    doc.OutOfElem();
    return true;
}

VLString FindSupportFile(const VLStringArray& supportFolders, const VLString& name, bool mustExist)
{
    if (supportFolders.GetCount() == 0)
        return VLString();
    // Without mustExist the file's existence is not checked, and the first folder is used.
    if (!mustExist)
        return supportFolders[0] + name;
    for (int i = 0; i < supportFolders.GetCount(); ++i) {
        VLString path = supportFolders[i] + name;
        if (VLFileSystem::FileExists(path))
            return path;
    }
    return VLString();
}

void CollectPackages(const VLStringArray& supportFolders, VLStringArray& packages)
{
    VLFileLister lister;
    VLStringArray extensions;
    extensions.Add(L"qbp");
    lister.SetExtensions(extensions);
    for (int i = 0; i < supportFolders.GetCount(); ++i)
        lister.List(supportFolders[i], packages);
}
