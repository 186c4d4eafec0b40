// A Winamp 2 input plug-in for MPEG audio; with VL_WITH_DSP it also exports
// a DSP header, with VL_FAULT its entry crashes.
#include "VLWinampPlugin.h"

namespace {
VLWinampInModule g_module = {0x100, "Test MPEG Decoder", nullptr, nullptr, "mp3;mp2\0MPEG Audio\0\0"};
#ifdef VL_WITH_DSP
VLWinampHeader g_dsp = {0x20, "Test MPEG DSP"};
#endif
}  // namespace

extern "C" __declspec(dllexport) VLWinampInModule* winampGetInModule2()
{
#ifdef VL_FAULT
    volatile int* nowhere = nullptr;
    *nowhere = 1;
#endif
    return &g_module;
}

#ifdef VL_WITH_DSP
extern "C" __declspec(dllexport) VLWinampHeader* winampDSPGetHeader2()
{
    return &g_dsp;
}
#endif
