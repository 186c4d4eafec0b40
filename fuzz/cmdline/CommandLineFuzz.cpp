// The installer's command-line splitter, joiner and switch parser on
// arbitrary text (the input as UTF-16). Without backslashes the joiner's
// output splits back into the same arguments, each quote written as \".

#include "InstallCommandLine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "CommandLineFuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t units = size / 2;
    std::vector<wchar_t> text(units + 1, 0);
    std::memcpy(text.data(), data, units * 2);

    // The whole text as a command-line tail (up to its first NUL).
    VLStringArray split;
    SplitCommandLine(text.data(), split);
    const int tailLength = static_cast<int>(std::wcslen(text.data()));
    int total = 0;
    for (int i = 0; i < split.GetCount(); ++i)
        total += split[i].GetLength();
    Require(total <= tailLength, "the arguments hold more text than the tail");
    InstallOptionsData options;
    ParseSwitches(JoinCommandLine(split), options);

    // The text cut at NULs into arguments, joined and split again.
    VLStringArray arguments;
    bool backslash = false;
    for (size_t start = 0; start <= units;) {
        size_t end = start;
        while (end < units && text[end])
            ++end;
        VLString argument(text.data() + start, static_cast<int>(end - start));
        backslash = backslash || argument.Find(L'\\') >= 0;
        arguments.Add(argument);
        start = end + 1;
    }
    const VLString joined = JoinCommandLine(arguments);
    VLStringArray back;
    SplitCommandLine(joined, back);
    if (!backslash) {
        Require(back.GetCount() == arguments.GetCount(), "a joined line splits into another number of arguments");
        for (int i = 0; i < back.GetCount(); ++i) {
            VLString want = arguments[i];
            want.Replace(L"\"", L"\\\"", true);
            Require(back[i].Compare(want) == 0, "an argument changes through joining and splitting");
        }
    }
    return 0;
}
