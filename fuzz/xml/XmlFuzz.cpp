// The XML document on arbitrary input (property maps have their own
// target). The bytes are read twice: as UTF-16 text parsed in place from an
// exact-size buffer (a read one unit past either end is a heap overflow), and
// as a file through the text decoder. The walk must visit every indexed element, and on well-formed
// text an edit must agree with a fresh parse of the edited text.

#include "Standins.h"
#include "VLFileName.h"
#include "VLFileLoaderText.h"
#include "VLXmlDocument.h"
#include "XmlWalk.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "XmlFuzz: %s\n", what);
        std::abort();
    }
}

void CheckDocument(VLXmlDocument& doc, uint32_t seed)
{
    Require(Exercise(doc) == doc.GetElementCount(), "the walk does not visit every indexed element");
    if (!doc.IsWellFormed() || doc.GetElementCount() < 2)
        return;
    // Below the root, so the added sibling keeps the document well-formed.
    std::wstring path = L"//*[";
    const size_t n = 2 + seed % (doc.GetElementCount() - 1);
    for (char c : std::to_string(n))
        path += wchar_t(c);
    path += L"]";
    doc.ResetPos();
    Require(doc.FindElem(path.c_str()), "an indexed element is not found by its position");
    Require(doc.SetAttrib(L"Mut", L"v<&\"'"), "SetAttrib fails on an element");
    Require(doc.AddElem(L"Added", L"d & e"), "AddElem fails after an element");
    VLXmlDocument fresh(doc.GetDoc());
    Require(fresh.IsWellFormed(), "an edit makes a well-formed document ill-formed");
    Require(Signature(doc) == Signature(fresh), "the edited index disagrees with a fresh parse");
    doc.ResetPos();
    Require(doc.FindElem(path.c_str()), "the element is not found again");
    Require(doc.RemoveElem(), "RemoveElem fails");
    VLXmlDocument removed(doc.GetDoc());
    Require(Signature(doc) == Signature(removed), "the index after a removal disagrees with a fresh parse");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t seed = 0;
    for (size_t i = 0; i < size && i < 16; ++i)
        seed = seed * 31 + data[i];

    // UTF-16 in place, from a buffer of exactly the text's length.
    const size_t units = size / 2;
    std::unique_ptr<wchar_t[]> text(new wchar_t[units ? units : 1]);
    std::memcpy(text.get(), data, units * 2);
    {
        VLXmlDocument doc;
        doc.SetDocView(text.get(), units);
        CheckDocument(doc, seed);
    }

    // The same bytes as a file, through the text decoder.
    const VLString decoded = VLDecodeTextBytes(data, size);
    FuzzSetFile(u"C:\\Fuzz\\input.xml", std::vector<unsigned char>(data, data + size));
    {
        VLXmlDocument doc;
        Require(doc.Load(L"C:\\fuzz\\INPUT.xml") == doc.IsWellFormed(), "Load's result is not IsWellFormed");
        Require(doc.GetDoc().Compare(decoded) == 0, "the loaded text differs from the decoded bytes");
        CheckDocument(doc, seed);
    }

    VLFileName name(decoded);
    name.GetPath();
    return 0;
}
