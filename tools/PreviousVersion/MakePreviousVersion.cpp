// Lays out an Auralis 21 installation for the current user of the prefix it
// runs in, so that an install of Auralis 22 has something to carry over:
//   MakePreviousVersion.exe          lay it out
//   MakePreviousVersion.exe /Remove  take it away again
#include <cstdio>
#include <cwchar>

#include "VLTestPreviousVersion.h"

int wmain(int argc, wchar_t** argv)
{
    const vltest::PreviousVersion previous = vltest::DefaultPreviousVersion();
    if (argc > 1 && std::wcscmp(argv[1], L"/Remove") == 0) {
        vltest::RemovePreviousVersion(previous);
        std::printf("MakePreviousVersion: removed\n");
        return 0;
    }
    if (!vltest::MakePreviousVersion(previous)) {
        std::printf("MakePreviousVersion: could not lay out the previous version\n");
        return 1;
    }
    std::wprintf(L"MakePreviousVersion: Auralis 21 in %ls, its data in %ls\n", previous.installFolder.c_str(),
                 previous.dataFolder.c_str());
    return 0;
}
