// The product document ("Product.ini") on arbitrary bytes, read from the
// in-memory file table. A load succeeds exactly when it reports no error,
// then holds every required key with a value; a failed load keeps nothing;
// loading the same file again gives the same result.

#include "ProductDocument.h"
#include "Standins.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "ProductDocumentFuzz: %s\n", what);
        std::abort();
    }
}

const wchar_t* const kKeys[] = {
    L"Name0", L"Name1", L"Name2", L"Name3", L"Name5", L"Version", L"MainProgram", L"LauncherName", L"SettingsKey",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzClearFiles();
    FuzzSetFile(u"C:\\Product\\Product.ini", std::vector<unsigned char>(data, data + size));
    CProductDocument document;
    VLString error;
    const bool loaded = document.Load(L"C:\\Product\\Product.ini", error);
    Require(loaded == error.IsEmpty(), "the result and the error text disagree");
    for (const wchar_t* key : kKeys) {
        if (loaded)
            Require(document.Has(key) && !document.Get(key).IsEmpty(), "a loaded document lacks a required key");
        else
            Require(!document.Has(key), "a failed load keeps values");
    }
    CProductDocument again;
    VLString againError;
    Require(again.Load(L"C:\\Product\\Product.ini", againError) == loaded, "a second load differs");
    Require(againError.Compare(error) == 0, "a second load gives another error");
    for (const wchar_t* key : kKeys)
        Require(again.Get(key).Compare(document.Get(key)) == 0, "a second load gives other values");
    return 0;
}
