#pragma once
// Which file types the product opens, how they are grouped and described,
// which are associated by default and which MIME types belong to them. The
// lists come from the product's resource "FileAssociations.xml" and the
// product's input plug-ins, so a distributor changes them without a new
// installer.
//
// One catalogue per process, built on the first Get() from the source set
// before, and only read afterwards. A catalogue that cannot be built stays
// empty and keeps the message for the user; whoever needs it decides how
// the run ends.

#include <mutex>

#include "CArtFileLookup.h"
#include "VLString.h"
#include "VLStringArray.h"

class VLToolsHost;

// The MIME types of one extension; the group is the element the record
// stood in (kept, not used).
struct CMimeInfo {
    VLString extension;  // without the dot
    VLString mimeTypes;  // ";"-separated
    VLString group;
};

class CFileAssociationCatalog {
public:
    enum ListIndex : int {
        kAllDescriptions = 0,
        kAudio = 1,
        kImage = 2,
        kVideo = 3,
        kData = 4,
        kPlaylist = 5,
        kUnknown = 6,
        kDefaultFileTypes = 7,
        kDefaultAssociatedTypes = 8,
        kEngineTypes = 9,  // the product's own playback engine
        kImageEngineTypes = 10,
        kDxTypes = 11,
        kRpTypes = 12,
        kQtTypes = 13,
        kOtTypes = 14,
        kListCount = 15,
    };

    static constexpr const wchar_t* kFileName = L"FileAssociations.xml";

    // Where the process's catalogue comes from. `tools` must outlive the
    // process's use of the catalogue (plug-in records, configuration keys,
    // capabilities and the failure texts come from it).
    struct Source {
        const VLToolsHost* tools = nullptr;
        CArtFileLookup resources;  // FileAssociations.xml: "Custom Resources" before "Default Resources"
    };
    // Sets the source of the process's catalogue; a source set after the
    // catalogue was built is ignored (it is never reloaded).
    static void SetSource(Source source);
    // The process's catalogue, built on first use.
    static const CFileAssociationCatalog& Get();

    CFileAssociationCatalog() = default;
    // Builds this catalogue from a file. False when the file cannot be read,
    // its root is not "QBFA" or its version is below 1.0; `versionText` then
    // holds the version as written ("Unknown" when it was not read) and the
    // catalogue stays empty.
    bool Load(const VLString& path, const VLToolsHost* tools, VLString& versionText);
    bool IsLoaded() const { return m_loaded; }
    // Why the process's catalogue could not be built, for the user.
    const VLString& GetLoadFailure() const { return m_loadFailure; }

    // The list at index (0-14). Gated, the image, video, data and "OT"
    // lists need the product's media capability (18, 19, 20, 2) and are
    // empty without it.
    VLStringArray GetList(int index, bool gated) const;
    // The descriptions with at least one extension some engine handles.
    VLStringArray GetSupportedEntries() const;
    // Their extensions, each once, in order of first appearance.
    VLStringArray GetSupportedExtensions() const;
    VLStringArray GetDefaultAssociatedTypes() const { return m_lists[kDefaultAssociatedTypes]; }
    // The MIME types of an extension (a leading "." is ignored); with
    // wildcard, "audio/mpeg" becomes "audio/*". Empty when unknown.
    VLStringArray GetMimeTypes(const VLString& extension, bool wildcard) const;
    const VLArray<CMimeInfo>& GetMimeRecords() const { return m_mime; }

    // "MPEG Audio (mp3,mp2)" gives mp3 and mp2; "mp3" gives mp3.
    static VLStringArray ParseEntryExtensions(const VLString& entry);

    // The message shown when the catalogue cannot be built (translated
    // through `tools` when given).
    static VLString FailureMessage(const VLToolsHost* tools, const VLString& path, const VLString& versionText);

private:
    void AddInputPlugins(const VLToolsHost& tools);
    bool SupportedByAnEngine(const VLString& entry) const;

    VLStringArray m_lists[kListCount];
    VLArray<CMimeInfo> m_mime;
    const VLToolsHost* m_tools = nullptr;
    VLString m_loadFailure;
    bool m_loaded = false;
};
