/*
 * Builds the process's single catalogue of openable file types, their description lists and their
 * MIME types. The data comes from an XML file, the product's input plug-in records and product
 * configuration overrides. Get() builds it once, under a lock, from whatever SetSource() stored
 * before. Load() reads lists 1 to 14, adds the plug-ins, applies the default-type overrides, drops
 * rejected entries, then builds list 0 and the MIME records. The query methods only read the
 * finished lists, so a catalogue that failed to load answers every query with empty results.
 */
#include "CFileAssociationCatalog.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "VLLog.h"
#include "VLRegistryKey.h"
#include "VLToolsHost.h"
#include "VLXmlDocument.h"

namespace {

// The keys of lists 1 to 14, in list order.
const wchar_t* const kListKeys[] = {
    L"DescriptionTypes/Audio",
    L"DescriptionTypes/Image",
    L"DescriptionTypes/Video",
    L"DescriptionTypes/Data",
    L"DescriptionTypes/Playlist",
    L"DescriptionTypes/Unknown",
    L"DefaultFileTypes",
    L"DefaultAssocFileTypes",
    L"QBTypes",
    L"IMGTypes",
    L"DXTypes",
    L"RPTypes",
    L"QTTypes",
    L"OTTypes",
};

// Input plug-ins whose record version is outside this range are not offered.
constexpr int kInputRecordVersion = 4;

// The lock guards both the source and the catalogue pointer. The pointer stays null until the
// first Get(), and once set it is never replaced.
struct ProcessCatalog {
    std::mutex lock;
    CFileAssociationCatalog::Source source;
    std::unique_ptr<CFileAssociationCatalog> catalog;
};

// A function-local static is constructed once, even when several threads make the first call at
// the same time.
ProcessCatalog& Process()
{
    static ProcessCatalog process;
    return process;
}

// Compares case-insensitively, so "DAT" and "Mpp" are rejected too.
bool IsRejectedType(const VLString& entry)
{
    return entry.IsEmpty() || entry.EqualsNoCase(L"dat") || entry.EqualsNoCase(L"mpp");
}

// Walks from the end so that RemoveAt does not shift an element that has not yet been checked.
void Clean(VLStringArray& list)
{
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        if (IsRejectedType(list[i]))
            list.RemoveAt(i);
    }
}

// ".mp3" gives "mp3", "mp3" stays as it is, and an empty text stays empty.
VLString WithoutDot(const VLString& extension)
{
    return !extension.IsEmpty() && extension[0] == L'.' ? extension.Mid(1) : extension;
}

}  // namespace

// Once the catalogue exists, a new source is dropped, because Get() never rebuilds.
void CFileAssociationCatalog::SetSource(Source source)
{
    ProcessCatalog& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    if (!process.catalog)
        process.source = std::move(source);
}

const CFileAssociationCatalog& CFileAssociationCatalog::Get()
{
    ProcessCatalog& process = Process();
    std::lock_guard<std::mutex> guard(process.lock);
    // A failed load still stores the catalogue, with the message attached. Later calls therefore
    // return the same empty catalogue instead of retrying.
    if (!process.catalog) {
        auto catalog = std::make_unique<CFileAssociationCatalog>();
        const Source& source = process.source;
        // An empty path makes Load() fail before any parsing.
        VLString path = source.resources.FindResourceFile(kFileName);
        VLString versionText;
        if (!catalog->Load(path, source.tools, versionText)) {
            catalog->m_loadFailure = FailureMessage(source.tools, path, versionText);
            VLLog::WriteFormat(L"Shell", L"File association catalogue not loaded: %s",
                               catalog->m_loadFailure.GetString());
        }
        process.catalog = std::move(catalog);
    }
    return *process.catalog;
}

VLString CFileAssociationCatalog::FailureMessage(const VLToolsHost* tools, const VLString& path,
                                                 const VLString& versionText)
{
    // Each piece is translated separately when tools are given; otherwise the English text is used
    // as written.
    auto tr = [tools](const wchar_t* text) { return tools ? tools->Translate(text) : VLString(text); };
    VLString text = tr(L"Failed to load file associations file.  ");
    text += tr(L"This is a fatal error, so the program must close.\r\n\r\n");
    text += tr(L"Please reinstall the latest version of the program to fix this problem.\r\n\r\n");
    // The format string itself is translated first, and the path and version are inserted
    // afterwards.
    text += VLString::Format(tr(L"Path: %s\r\nVersion: %s").GetString(), path.GetString(), versionText.GetString());
    return text;
}

// Assigning a default catalogue clears the lists, the MIME records, m_tools and the loaded flag. A
// false return therefore leaves nothing from an earlier load.
bool CFileAssociationCatalog::Load(const VLString& path, const VLToolsHost* tools, VLString& versionText)
{
    *this = CFileAssociationCatalog();
    versionText = L"Unknown";
    VLXmlDocument document;
    if (path.IsEmpty() || !document.Load(path.GetString()))
        return false;
    document.ResetPos();
    if (!document.FindElem() || document.GetTagName() != L"QBFA")
        return false;
    versionText = document.GetAttrib(L"version");
    // A version of "0.9" is rejected here and "1.2" is accepted.
    if (versionText.IsEmpty() || versionText.ToDouble() < 1.0)
        return false;

    m_tools = tools;
    for (int index = kAudio; index < kListCount; ++index) {
        VLString key = VLString(L"/*/") + kListKeys[index - 1];
        m_lists[index].Split(document.GetDataAt(key.GetString()), L";");
        if (index == kEngineTypes && tools)
            AddInputPlugins(*tools);
    }

    if (tools) {
        // A non-empty product setting replaces the file's default file types.
        VLString defaults = tools->GetConfigText(L"/*/Product/DefaultFileTypes");
        if (!defaults.IsEmpty())
            m_lists[kDefaultFileTypes].Split(defaults, L";");
    }
    // The file's own "DefaultAssocFileTypes" is read but not used: the
    // associated defaults follow the default file types unless the product
    // configuration names its own.
    m_lists[kDefaultAssociatedTypes] = m_lists[kDefaultFileTypes];
    if (tools) {
        VLString associated = tools->GetConfigText(L"/*/Product/DefaultAssocFileTypes");
        if (!associated.IsEmpty())
            m_lists[kDefaultAssociatedTypes].Split(associated, L";");
    }

    // List 0 is still empty at this point, so only lists 1 to 14 lose entries.
    for (VLStringArray& list : m_lists)
        Clean(list);
    // List 0 joins lists 1 to 6 in list order, after cleaning, with duplicates kept.
    for (int index = kAudio; index <= kUnknown; ++index) {
        for (int i = 0; i < m_lists[index].GetCount(); ++i)
            m_lists[kAllDescriptions].Add(m_lists[index][i]);
    }

    // Each child of MimeAssociations is a group, and each grandchild is one record whose "Name"
    // attribute is the extension and whose text holds the MIME types.
    document.ResetPos();
    if (document.FindElem(L"/*/MimeAssociations")) {
        document.IntoElem();
        while (document.FindElem()) {
            VLString group = document.GetTagName();
            document.IntoElem();
            while (document.FindElem()) {
                CMimeInfo record;
                record.extension = document.GetAttrib(L"Name");
                record.mimeTypes = document.GetData();
                record.group = group;
                m_mime.Add(record);
            }
            document.OutOfElem();
        }
    }
    m_loaded = true;
    return true;
}

// For each plug-in section in user scope, skips empty names, names already in the engine list, and
// "MPP" and "AUDIOTEST". The plug-in is accepted when its user record or, failing that, its
// machine-wide registry record has IVersion equal to kInputRecordVersion.
void CFileAssociationCatalog::AddInputPlugins(const VLToolsHost& tools)
{
    VLStringArray names = tools.OpenExistingSection(L"Plugins\\Input", kVLScopeUser).ListSections();
    VLStringArray& engine = m_lists[kEngineTypes];
    for (int i = 0; i < names.GetCount(); ++i) {
        const VLString& name = names[i];
        if (name.IsEmpty() || engine.Contains(name.GetString(), false))
            continue;
        if (name.EqualsNoCase(L"MPP") || name.EqualsNoCase(L"AUDIOTEST"))
            continue;
        VLString recordPath = VLString(L"Plugins\\Input\\") + name;
        bool valid = tools.OpenExistingSection(recordPath.GetString(), kVLScopeUser).GetInt(L"IVersion", -1) ==
                     kInputRecordVersion;
        if (!valid) {
            VLString keyPath = VLString(L"SOFTWARE\\Velmora Labs\\Quenbox\\Plugins\\Input\\") + name;
            VLRegistryKey key;
            DWORD version = 0;
            valid = key.Open(HKEY_LOCAL_MACHINE, keyPath.GetString()) == ERROR_SUCCESS &&
                    key.ReadDword(L"IVersion", version) && version == kInputRecordVersion;
        }
        if (!valid)
            continue;
        VLString lower = name;
        lower.MakeLower();
        // A plug-in named "FLAC" adds "FLAC (flac)" to the audio descriptions and "flac" to the
        // engine list.
        m_lists[kAudio].Add(VLString::Format(L"%s (%s)", name.GetString(), lower.GetString()));
        engine.Add(lower);
    }
}

// An index outside 0 to 14 gives an empty list.
VLStringArray CFileAssociationCatalog::GetList(int index, bool gated) const
{
    if (index < 0 || index >= kListCount)
        return VLStringArray();
    if (gated) {
        int capability = 0;
        switch (index) {
        case kImage:
        case kImageEngineTypes:
            capability = 18;
            break;
        case kVideo:
            capability = 19;
            break;
        case kData:
            capability = 20;
            break;
        case kOtTypes:
            capability = 2;
            break;
        default:
            break;
        }
        // A capability of 0 means the list is not gated. Without m_tools, every gated list is
        // empty.
        if (capability != 0 && !(m_tools && m_tools->HasFeature(capability)))
            return VLStringArray();
    }
    return m_lists[index];
}

// True when any extension of the entry appears in one of the engine lists, 9 to 14.
bool CFileAssociationCatalog::SupportedByAnEngine(const VLString& entry) const
{
    VLStringArray extensions = ParseEntryExtensions(entry);
    for (int i = 0; i < extensions.GetCount(); ++i) {
        for (int list = kEngineTypes; list <= kOtTypes; ++list) {
            if (m_lists[list].Contains(extensions[i].GetString(), false))
                return true;
        }
    }
    return false;
}

// Keeps the order of list 0.
VLStringArray CFileAssociationCatalog::GetSupportedEntries() const
{
    VLStringArray entries;
    const VLStringArray& all = m_lists[kAllDescriptions];
    for (int i = 0; i < all.GetCount(); ++i) {
        if (SupportedByAnEngine(all[i]))
            entries.Add(all[i]);
    }
    return entries;
}

// "A (mp3,mp2)" followed by "B (mp3)" gives mp3 and mp2.
VLStringArray CFileAssociationCatalog::GetSupportedExtensions() const
{
    VLStringArray extensions;
    VLStringArray entries = GetSupportedEntries();
    for (int i = 0; i < entries.GetCount(); ++i) {
        VLStringArray own = ParseEntryExtensions(entries[i]);
        for (int j = 0; j < own.GetCount(); ++j) {
            if (!own[j].IsEmpty() && !extensions.Contains(own[j].GetString(), false))
                extensions.Add(own[j]);
        }
    }
    return extensions;
}

// Only the first record whose extension matches, without regard to case, is used; "a;;b" gives a
// and b after the empty entries are dropped.
VLStringArray CFileAssociationCatalog::GetMimeTypes(const VLString& extension, bool wildcard) const
{
    VLStringArray types;
    VLString wanted = WithoutDot(extension);
    for (int i = 0; i < m_mime.GetCount(); ++i) {
        if (!m_mime[i].extension.EqualsNoCase(wanted.GetString()))
            continue;
        types.Split(m_mime[i].mimeTypes, L";");
        break;
    }
    for (int i = types.GetCount() - 1; i >= 0; --i) {
        if (types[i].IsEmpty())
            types.RemoveAt(i);
    }
    if (wildcard) {
        for (int i = 0; i < types.GetCount(); ++i) {
            int slash = types[i].Find(L'/');
            types[i] = slash < 0 ? types[i] + L"/*" : types[i].Left(slash + 1) + L"*";
        }
    }
    return types;
}

// For "MPEG Audio (mp3,mp2)", the " (" is at 10 and the ")" at 19, so the 7 characters "mp3,mp2"
// are taken and split on ";" after each comma is replaced. Without " (", or without a closing ")",
// the whole entry is split.
VLStringArray CFileAssociationCatalog::ParseEntryExtensions(const VLString& entry)
{
    VLString list = entry;
    int open = entry.Find(L" (");
    if (open >= 0) {
        int close = entry.Find(L')', open + 2);
        if (close >= 0)
            list = entry.Mid(open + 2, close - open - 2);
    }
    list.Replace(L',', L';');
    VLStringArray extensions;
    extensions.Split(list, L";", true);
    return extensions;
}
