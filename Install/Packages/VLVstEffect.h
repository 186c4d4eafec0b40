#pragma once
// The VST 2 effect structure and the host calls the installer uses, written
// from the published VST 2.4 plug-in interface.

#include <cstdint>

struct VLVstEffect;

using VLVstHostCallback = intptr_t (*)(VLVstEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                       float opt);
using VLVstDispatcher = intptr_t (*)(VLVstEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                     float opt);
using VLVstProcess = void (*)(VLVstEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using VLVstSetParameter = void (*)(VLVstEffect* effect, int32_t index, float value);
using VLVstGetParameter = float (*)(VLVstEffect* effect, int32_t index);
using VLVstProcessDouble = void (*)(VLVstEffect* effect, double** inputs, double** outputs, int32_t sampleFrames);

struct VLVstEffect {
    int32_t Magic;  // kVLVstMagic
    VLVstDispatcher Dispatcher;
    VLVstProcess ProcessAccumulating;  // retired
    VLVstSetParameter SetParameter;
    VLVstGetParameter GetParameter;
    int32_t ProgramCount;
    int32_t ParameterCount;
    int32_t InputCount;
    int32_t OutputCount;
    int32_t Flags;
    intptr_t Reserved1;
    intptr_t Reserved2;
    int32_t InitialDelay;
    int32_t RealQualities;
    int32_t OffQualities;
    float IoRatio;
    void* Object;
    void* User;
    int32_t UniqueId;
    int32_t Version;
    VLVstProcess ProcessReplacing;
    VLVstProcessDouble ProcessDoubleReplacing;
    char Future[56];
};

// The characters 'V', 's', 't', 'P'.
constexpr int32_t kVLVstMagic = 0x56737450;
// The effect keeps its programs as opaque chunks.
constexpr int32_t kVLVstFlagProgramChunks = 0x20;
// The newest interface version the host serves; also its own version.
constexpr int32_t kVLVstHostVersion = 2400;

// Dispatcher opcodes.
enum VLVstOpcode : int32_t {
    kVLVstOpen = 0,
    kVLVstClose = 1,
    kVLVstSetProgram = 2,
    kVLVstGetProgram = 3,
    kVLVstGetProgramName = 5,
    kVLVstEditIdle = 19,
    kVLVstSetChunk = 24,
    kVLVstIdle = 53,  // retired
    kVLVstGetVstVersion = 58,
    kVLVstBeginSetProgram = 67,
    kVLVstEndSetProgram = 68,
};

// Host callback opcodes.
enum VLVstHostOpcode : int32_t {
    kVLVstHostAskVersion = 1,      // answered with kVLVstHostVersion
    kVLVstHostNeedIdle = 14,       // retired: answered with the effect's idle call
    kVLVstHostUpdateDisplay = 42,  // answered with the effect's editor idle call
};

// Entry "VSTPluginMain" (or "main").
using VLVstMainFn = VLVstEffect* (*)(VLVstHostCallback host);
