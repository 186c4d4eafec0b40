// A Winamp 2 DSP plug-in, or with VL_VISUALISATION a visualisation plug-in.
#include "VLWinampPlugin.h"

#ifdef VL_VISUALISATION
namespace {
VLWinampHeader g_header = {0x101, "Test Prism"};
}
extern "C" __declspec(dllexport) VLWinampHeader* winampVisGetHeader()
{
    return &g_header;
}
#else
namespace {
VLWinampHeader g_header = {0x20, "Test Echo DSP"};
}
extern "C" __declspec(dllexport) VLWinampHeader* winampDSPGetHeader2()
{
    return &g_header;
}
#endif
