// One measured load of the file loader, for scripts/loader-benchmark.sh:
//   LoaderBenchmark.exe <reader module folder> <address> <target> [gzip]
// Loads the address into the target with LoadToFile (mode 1), with gzip
// accepted when asked, and prints one line the script reads:
//   loader <seconds> <bytes of the target> <MB/s> <peak working set growth in MB>
// The reader module is loaded and one small request made before the
// measurement, so the growth is the load's own.

#include "CFileLoader.h"
#include "VLFileSystem.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cwchar>

namespace {

SIZE_T PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: LoaderBenchmark.exe <reader folder> <address> <target> [gzip]\n");
        return 2;
    }
    const bool gzip = argc > 4 && std::wcscmp(argv[4], L"gzip") == 0;
    if (!VLReaderHost::Get().Load(argv[1])) {
        std::fprintf(stderr, "LoaderBenchmark: cannot load the reader module\n");
        return 1;
    }
    // Warm-up: the module's and WinHTTP's first use are not the load's.
    if (CFileLoader::QueryRemoteSize(argv[2]) < 0) {
        std::fprintf(stderr, "LoaderBenchmark: the server does not answer\n");
        return 1;
    }
    ::DeleteFileW(argv[3]);
    const SIZE_T peakBefore = PeakWorkingSet();
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    CFileLoader loader;
    loader.AcceptGzip(gzip);
    bool ok = loader.LoadToFile(argv[2], argv[3], CFileLoader::kReplace);
    ::QueryPerformanceCounter(&end);
    if (!ok) {
        std::fprintf(stderr, "LoaderBenchmark: the load failed (status %ls)\n", loader.GetStatusCode().GetString());
        return 1;
    }
    const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    const LONGLONG bytes = VLFileSystem::GetFileSize(argv[3]);
    const double growth = double(PeakWorkingSet() - peakBefore) / 1048576.0;
    std::printf("loader %.3f %lld %.1f %.2f\n", seconds, bytes, double(bytes) / 1048576.0 / seconds, growth);
    ::DeleteFileW(argv[3]);
    return 0;
}
