#pragma once
// Interface of the product's own input plug-ins: a DLL that exports
// "GetInputSource". The installer asks the input source for its description,
// its interface version and its extension groups; the answers come back
// through IVLDllString, so no heap block ever changes module.

#include <windows.h>

// The interface version an input plug-in must answer to be installed.
constexpr int kVLInputInterfaceVersion = 4;

// One string of the host that a plug-in fills. Members are only appended.
struct IVLDllString {
    // The current text; never null.
    virtual const wchar_t* Get() = 0;
    // count -1: up to the terminator; a count below 1 empties the string.
    virtual void Set(const wchar_t* text, int count) = 0;
    virtual void Empty() = 0;
    // A writable buffer of at least `length` characters plus the terminator;
    // the text is kept. Null when length is negative.
    virtual wchar_t* GetBuffer(int length) = 0;
    // Ends the buffer's use; length -1: up to the first terminator.
    virtual void ReleaseBuffer(int length) = 0;
};

// Information indexes of IVLInputSource::GetInfo.
enum VLInputInfo : int {
    kVLInputInfoDescription = 2,
    kVLInputInfoExtensions = 4,  // "mp3;mp2;MPEG Audio;ogg;Ogg Vorbis"
    kVLInputInfoInterfaceVersion = 24,
};

// The input source a plug-in hands out. Slots are never reordered.
struct IVLInputSource {
    // Called with 1: the object destroys itself.
    virtual void Destroy(int flags) = 0;
    // Reserved: the product's playback entry, not used by the installer.
    virtual int Open(const wchar_t* path) = 0;
    // 0: `out` now holds the answer; any other status: index not answered.
    virtual int GetInfo(int index, IVLDllString& out) = 0;
};

// Entry "GetInputSource": `tools` is the product tools module's service 13
// (null without the module); returns the object or null.
using VLGetInputSourceFn = IVLInputSource* (*)(void* tools);
constexpr const char* kVLInputSourceEntryName = "GetInputSource";
