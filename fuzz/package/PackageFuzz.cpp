// A package definition (".qbp") on arbitrary bytes, read from the in-memory
// files in either form. A read that fails names its reason, leaves nothing
// behind and happens only for an XML document; what is read keeps its shape
// (top-level actions trimmed and never empty, at most one file entry per
// byte) and the XML form is taken exactly when the bytes are XML; a second
// read gives the same definition.

#include "PackageDefinition.h"
#include "Standins.h"
#include "VLXmlDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "PackageFuzz: %s\n", what);
        std::abort();
    }
}

bool Same(const PackageDefinition& a, const PackageDefinition& b)
{
    if (a.IsXml != b.IsXml || a.Name != b.Name || a.Url != b.Url || a.Version != b.Version ||
        a.Actions.GetCount() != b.Actions.GetCount() || a.Files.size() != b.Files.size())
        return false;
    for (int i = 0; i < a.Actions.GetCount(); ++i) {
        if (a.Actions[i] != b.Actions[i])
            return false;
    }
    for (size_t i = 0; i < a.Files.size(); ++i) {
        const PackageFileEntry &x = a.Files[i], &y = b.Files[i];
        if (x.File != y.File || x.IsUrl != y.IsUrl || x.Actions.size() != y.Actions.size())
            return false;
        for (size_t j = 0; j < x.Actions.size(); ++j) {
            if (x.Actions[j].Command != y.Actions[j].Command || x.Actions[j].Param != y.Actions[j].Param)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzClearFiles();
    FuzzSetFile(u"C:\\Support\\Package.qbp", std::vector<unsigned char>(data, data + size));
    const wchar_t* const path = L"C:\\Support\\Package.qbp";
    VLXmlDocument xml;
    const bool isXml = xml.Load(path);

    PackageDefinition definition;
    definition.Name = L"stale";
    definition.Actions.Add(L"stale");
    VLString error;
    const bool read = ReadPackageDefinition(path, definition, error);
    if (!read) {
        Require(isXml, "a definition that is no XML document is refused");
        Require(!error.IsEmpty(), "a refusal gives no reason");
        Require(definition.Name.IsEmpty() && definition.Url.IsEmpty() && definition.Version.IsEmpty() &&
                    definition.Actions.GetCount() == 0 && definition.Files.empty(),
                "a refused definition keeps values");
        return 0;
    }
    Require(error.IsEmpty(), "a definition read gives a reason to refuse");
    Require(definition.IsXml == isXml, "the form read is not the form of the bytes");
    for (int i = 0; i < definition.Actions.GetCount(); ++i) {
        VLString action = definition.Actions[i];
        Require(!action.IsEmpty(), "an empty top-level action");
        action.Trim();
        Require(action.GetLength() == definition.Actions[i].GetLength(), "an untrimmed top-level action");
    }
    Require(definition.Files.size() <= size, "more file entries than bytes");
    for (const PackageFileEntry& file : definition.Files)
        Require(file.Actions.size() <= size, "more file actions than bytes");

    PackageDefinition again;
    VLString againError;
    Require(ReadPackageDefinition(path, again, againError) && Same(again, definition), "a second read differs");
    return 0;
}
