// FileAssociations.xml on arbitrary bytes, read without a tools module from
// the in-memory files. A catalogue loads exactly when the document's root is
// "QBFA" with a version of at least 1.0, and then keeps its documented shape:
// no list holds an empty, "dat" or "mpp" entry, the descriptions are the six
// groups in order, the associated defaults are the default types, every
// supported extension appears once, and look-ups give non-empty MIME types
// ("type/*" with the wildcard). A failed load keeps nothing; a second load
// agrees.

#include "CFileAssociationCatalog.h"
#include "Standins.h"
#include "VLXmlDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Prints the failed check's text to stderr and aborts, so the fuzzing engine keeps the input as a
// crash; every check in this target goes through here.
void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FileAssociationsFuzz: %s\n", what);
        std::abort();
    }
}

// Element-wise and order-sensitive: arrays of different lengths differ even when one is a prefix
// of the other.
bool Same(const VLStringArray& a, const VLStringArray& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// True only when each of the kListCount lists, read ungated, is empty and there are no MIME
// records.
bool Empty(const CFileAssociationCatalog& catalog)
{
    for (int i = 0; i < CFileAssociationCatalog::kListCount; ++i) {
        if (catalog.GetList(i, false).GetCount() != 0)
            return false;
    }
    return catalog.GetMimeRecords().GetCount() == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Catalog = CFileAssociationCatalog;
    // Starts each input from an empty file table, so files from an earlier input cannot affect
    // this one.
    FuzzClearFiles();
    FuzzSetFile(u"C:\\Resources\\FileAssociations.xml", std::vector<unsigned char>(data, data + size));
    const VLString path = L"C:\\Resources\\FileAssociations.xml";

    // The expected outcome is worked out separately from the catalogue. The document must load,
    // its first element must be named QBFA, and its version attribute must be non-empty and parse
    // to at least 1.0. So "0.9" or a missing version is expected to fail.
    VLXmlDocument document;
    bool acceptable = document.Load(path.GetString());
    document.ResetPos();
    acceptable = acceptable && document.FindElem() && document.GetTagName() == L"QBFA";
    const VLString version = acceptable ? document.GetAttrib(L"version") : VLString();
    acceptable = acceptable && !version.IsEmpty() && version.ToDouble() >= 1.0;

    Catalog catalog;
    VLString versionText;
    const bool loaded = catalog.Load(path, nullptr, versionText);
    Require(loaded == acceptable, "loaded without a valid root and version, or refused with one");
    Require(loaded == catalog.IsLoaded(), "IsLoaded disagrees with Load");
    if (!loaded) {
        Require(Empty(catalog), "a failed load keeps lists or records");
        // A failed load may still report the version as written, for example "0.5" under a valid
        // QBFA root, or "Unknown" when there is none to report.
        Require(versionText == L"Unknown" || versionText == version, "the version text is not as written");
        return 0;
    }
    Require(versionText == version, "the version text is not as written");

    VLStringArray groups;
    for (int index = 0; index < Catalog::kListCount; ++index) {
        const VLStringArray list = catalog.GetList(index, false);
        // Reading a list with the second argument true may drop entries but must never add any.
        Require(catalog.GetList(index, true).GetCount() <= list.GetCount(), "a gated list is longer");
        for (int i = 0; i < list.GetCount(); ++i) {
            Require(!list[i].IsEmpty() && !list[i].EqualsNoCase(L"dat") && !list[i].EqualsNoCase(L"mpp"),
                    "a rejected entry is listed");
            if (index >= Catalog::kAudio && index <= Catalog::kUnknown)
                groups.Add(list[i]);
            // The result is discarded: the call only runs the entry parser on every accepted
            // entry, so a crash inside it is caught.
            Catalog::ParseEntryExtensions(list[i]);
        }
    }
    Require(Same(groups, catalog.GetList(Catalog::kAllDescriptions, false)),
            "the descriptions are not the groups in order");
    Require(Same(catalog.GetDefaultAssociatedTypes(), catalog.GetList(Catalog::kDefaultFileTypes, false)),
            "the associated defaults are not the default types");

    const VLStringArray extensions = catalog.GetSupportedExtensions();
    // Quadratic check that ignores case, so "MP3" and "mp3" count as a duplicate.
    for (int e = 0; e < extensions.GetCount(); ++e) {
        Require(!extensions[e].IsEmpty(), "an empty supported extension");
        for (int f = 0; f < e; ++f)
            Require(!extensions[e].EqualsNoCase(extensions[f].GetString()), "a supported extension twice");
    }
    Require(catalog.GetSupportedEntries().GetCount() <= catalog.GetList(Catalog::kAllDescriptions, false).GetCount(),
            "more supported entries than descriptions");
    for (int r = 0; r < catalog.GetMimeRecords().GetCount(); ++r) {
        const VLString extension = catalog.GetMimeRecords()[r].extension;
        const VLStringArray plain = catalog.GetMimeTypes(extension, false);
        const VLStringArray wild = catalog.GetMimeTypes(extension, true);
        Require(plain.GetCount() == wild.GetCount(), "the wildcard changes the number of types");
        for (int i = 0; i < plain.GetCount(); ++i) {
            Require(!plain[i].IsEmpty(), "an empty MIME type");
            Require(wild[i].GetLength() >= 2 && wild[i].Right(2) == L"/*", "a wildcard type does not end in /*");
        }
    }

    // A fresh catalogue loading the same bytes must report the same version text and identical
    // ungated lists, so the result depends only on the file.
    Catalog again;
    VLString againVersion;
    Require(again.Load(path, nullptr, againVersion) && againVersion == versionText, "a second load differs");
    for (int index = 0; index < Catalog::kListCount; ++index)
        Require(Same(again.GetList(index, false), catalog.GetList(index, false)), "a second load gives other lists");
    return 0;
}
