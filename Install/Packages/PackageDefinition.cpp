/*
 * Reads a package definition into one PackageDefinition, from either an XML file with root QBPF
 * or, when the file does not load as XML, an INI file with Package and Action sections. Both forms
 * split the top-level action text on "|", fill Name, Url and Version, and collect file entries
 * with their command and parameter pairs. IsXml records which form was read.
 */
#include "PackageDefinition.h"

#include "VLXmlDocument.h"

#include <windows.h>

namespace {

// The INI form's buffers.
constexpr DWORD kIniBufferSize = 512;

// Pieces are trimmed and empty ones dropped: " UNZIPDIR | |NONE" gives UNZIPDIR and NONE.
void SplitActions(const VLString& text, VLStringArray& actions)
{
    VLStringArray pieces;
    pieces.Split(text, L"|");
    for (VLString piece : pieces) {
        piece.Trim();
        if (!piece.IsEmpty())
            actions.Add(piece);
    }
}

VLString IniText(const VLString& path, const wchar_t* section, const wchar_t* key, bool* exists = nullptr)
{
    // A default no value can hold tells a missing key from an empty one.
    constexpr const wchar_t* kMissing = L"\x01missing\x01";
    // GetPrivateProfileStringW cuts longer values to fit the buffer.
    wchar_t buffer[kIniBufferSize] = {};
    ::GetPrivateProfileStringW(section, key, kMissing, buffer, kIniBufferSize, path);
    VLString value(buffer);
    const bool found = value != kMissing;
    if (exists)
        *exists = found;
    return found ? value : VLString();
}

void ReadXmlFiles(VLXmlDocument& doc, PackageDefinition& definition)
{
    doc.ResetPos();
    if (!doc.FindElem(L"/*/Actions"))
        return;
    doc.IntoElem();
    while (doc.FindElem(L"FileEntry")) {
        PackageFileEntry entry;
        entry.File = doc.GetChildData(L"File");
        // Any other FileType, or none, makes the entry a plain file.
        entry.IsUrl = doc.GetChildData(L"FileType").EqualsNoCase(L"URL");
        while (doc.FindChildElem(L"Action")) {
            doc.IntoElem();
            PackageFileAction action;
            action.Command = doc.GetChildData(L"Command");
            action.Param = doc.GetChildData(L"Param");
            entry.Actions.push_back(action);
            doc.OutOfElem();
        }
        definition.Files.push_back(entry);
    }
}

void ReadIni(const VLString& path, PackageDefinition& definition)
{
    definition.IsXml = false;
    SplitActions(IniText(path, L"Package", L"Action"), definition.Actions);
    // ActionOpt is added whole, not split on "|".
    VLString optional = IniText(path, L"Package", L"ActionOpt");
    optional.Trim();
    if (!optional.IsEmpty())
        definition.Actions.Add(optional);
    definition.Name = IniText(path, L"Package", L"Name");
    definition.Url = IniText(path, L"Package", L"Url");
    definition.Version = IniText(path, L"Package", L"Version");

    // "File1", "File2", ... without gaps; "File1Action1", "File1Action2", ...
    for (int i = 1;; ++i) {
        const VLString fileKey = VLString::Format(L"File%d", i);
        bool exists = false;
        // The first missing FileN key ends the list, so with File1 and File3 only File1 is read.
        VLString file = IniText(path, L"Action", fileKey, &exists);
        if (!exists)
            break;
        PackageFileEntry entry;
        // Mid(4) drops the prefix and the one character after it: "URL name" gives "name".
        if (file.StartsWith(L"URL")) {
            entry.IsUrl = true;
            file = file.Mid(4);
        }
        entry.File = file;
        for (int j = 1;; ++j) {
            VLString text = IniText(path, L"Action", VLString::Format(L"%sAction%d", fileKey, j), &exists);
            if (!exists)
                break;
            PackageFileAction action;
            // The search starts at index 1, so a leading space never splits. "RUN DONTWAIT" gives
            // command RUN and parameter DONTWAIT; text without a space is all command.
            const int space = text.Find(L' ', 1);
            action.Command = space < 0 ? text : text.Left(space);
            action.Param = space < 0 ? VLString() : text.Mid(space + 1);
            entry.Actions.push_back(action);
        }
        definition.Files.push_back(entry);
    }
}

}  // namespace

// Dots are removed and the rest must be 1 to 9 decimal digits, which keeps ToInt within int. "2.0"
// and "20" give 20 and "2" gives 2, all accepted; "2.1" gives 21 and is refused.
bool IsSupportedPackageVersion(const VLString& version)
{
    VLString digits = version;
    digits.Remove(L'.');
    if (digits.IsEmpty() || digits.GetLength() > 9)
        return false;
    for (int i = 0; i < digits.GetLength(); ++i) {
        if (digits[i] < L'0' || digits[i] > L'9')
            return false;
    }
    const int number = digits.ToInt();
    return number == 20 || number == 2;
}

bool ReadPackageDefinition(const VLString& path, PackageDefinition& definition, VLString& error)
{
    // Reset first so no earlier data survives. A file that does not load as XML is read as INI,
    // and that path always succeeds.
    definition = PackageDefinition();
    VLXmlDocument doc;
    if (!doc.Load(path)) {
        ReadIni(path, definition);
        return true;
    }
    doc.ResetPos();
    // Moves to the root element, whose tag and version attribute are checked before anything is
    // read.
    doc.FindElem();
    if (doc.GetTagName() != L"QBPF") {
        error = VLString::Format(L"The root element is '%s', not 'QBPF'.", doc.GetTagName());
        return false;
    }
    const VLString version = doc.GetAttrib(L"version");
    if (!IsSupportedPackageVersion(version)) {
        error = VLString::Format(L"Package version '%s' is not supported.", version);
        return false;
    }
    definition.IsXml = true;
    SplitActions(doc.GetDataAt(L"/*/Package/Action"), definition.Actions);
    definition.Name = doc.GetDataAt(L"/*/Package/Name");
    definition.Url = doc.GetDataAt(L"/*/Package/URL");
    definition.Version = doc.GetDataAt(L"/*/Package/Version");
    ReadXmlFiles(doc, definition);
    return true;
}
