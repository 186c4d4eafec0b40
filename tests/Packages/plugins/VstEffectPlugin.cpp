// A VST 2 effect with three programs (the second unnamed) and two
// parameters. VL_VST_VERSION is what effGetVstVersion answers; with
// VL_VST_CHUNKS it keeps its programs as chunks. Every call that changes it
// is logged to VL_TEST_VST_LOG.
#include "TestLog.h"
#include "VLVstEffect.h"

#include <cstring>
#include <string>

namespace {

const wchar_t kLog[] = L"VL_TEST_VST_LOG";
// This one static effect is what VSTPluginMain returns, so every host call acts on the same state.
VLVstEffect g_effect;
// The current program, shared by kVLVstSetProgram, kVLVstGetProgram and kVLVstGetProgramName.
intptr_t g_program = 0;

void Log(const std::wstring& entry)
{
    AppendTestLog(kLog, entry);
}

// Opcodes not listed here answer 0, and the effect pointer is ignored.
intptr_t Dispatch(VLVstEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float)
{
    switch (opcode) {
    case kVLVstOpen:
        Log(L"open");
        return 0;
    case kVLVstClose:
        Log(L"close");
        return 0;
    case kVLVstGetVstVersion:
        return VL_VST_VERSION;
    case kVLVstSetProgram:
        g_program = value;
        // Program 1, for example, is logged as "p1".
        Log(L"p" + std::to_wstring(value));
        return 0;
    case kVLVstGetProgram:
        return g_program;
    case kVLVstGetProgramName: {
        // The second entry is empty, so the host sees program 1 without a name.
        const char* names[] = {"Hall", "", "Room"};
        std::strcpy(static_cast<char*>(ptr), names[g_program]);
        return 0;
    }
    case kVLVstBeginSetProgram:
        Log(L"begin");
        return 0;
    case kVLVstEndSetProgram:
        Log(L"end");
        return 0;
    case kVLVstSetChunk:
        // Logs the value bytes at ptr, each widened to one wide character; index 0 with "ab" and
        // value 2 logs "chunk0=ab".
        Log(L"chunk" + std::to_wstring(index) + L"=" +
            std::wstring(static_cast<const char*>(ptr), static_cast<const char*>(ptr) + value));
        return 0;
    default:
        return 0;
    }
}

void SetParameter(VLVstEffect*, int32_t index, float value)
{
    // The value is scaled by 100 and truncated, so 0.5 on parameter 1 logs "param1=50".
    Log(L"param" + std::to_wstring(index) + L"=" + std::to_wstring(static_cast<int>(value * 100)));
}

}  // namespace

extern "C" __declspec(dllexport) VLVstEffect* VSTPluginMain(VLVstHostCallback host)
{
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    // The host's version is asked for through its callback and logged, followed by the working
    // directory, so a test can check both.
    Log(L"host" + std::to_wstring(host(nullptr, kVLVstHostAskVersion, 0, 0, nullptr, 0.0f)));
    Log(L"cwd=" + std::wstring(folder));
    // Zeroing the struct first means that a second call in the same process builds the effect
    // afresh, and Flags stay zero without VL_VST_CHUNKS.
    g_effect = VLVstEffect{};
    g_effect.Magic = kVLVstMagic;
    g_effect.Dispatcher = Dispatch;
    g_effect.SetParameter = SetParameter;
    g_effect.ProgramCount = 3;
    g_effect.ParameterCount = 2;
    g_effect.InputCount = g_effect.OutputCount = 2;
#ifdef VL_VST_CHUNKS
    g_effect.Flags = kVLVstFlagProgramChunks;
#endif
    g_program = 0;
    return &g_effect;
}
