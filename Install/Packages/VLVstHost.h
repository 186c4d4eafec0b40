#pragma once
// The host side of a VST 2 effect, as much as the installer needs to accept
// one: load it, open it, check the interface version it serves, read its
// programs, give it back the program the product last used with it, close it.
// Plug-in code runs contained (VLRunContained): an effect that faults fails
// the validation and its library stays loaded, its unload code never run.

#include "VLString.h"
#include "VLStringArray.h"

class VLToolsHost;

class VLVstHost {
public:
    // The newest effect interface version accepted (read as unsigned: -1 fails).
    static constexpr unsigned kMaxEffectVersion = 2400;

    // True when the effect at `path` loads, carries the magic number, opens
    // and serves at most version 2400. `tools` gives the stored program
    // ("Zones\<file title>\Global" of the user's settings).
    bool Validate(const VLString& path, const VLToolsHost& tools);

    // The program names read by the last successful validation; an unnamed
    // program is "Unnamed Slot (<index>)".
    const VLStringArray& GetProgramNames() const { return m_programNames; }

    // The host's default audio format; the installer does not use it.
    int GetSampleRate() const { return m_sampleRate; }
    int GetChannelCount() const { return m_channelCount; }
    int GetBitsPerSample() const { return m_bitsPerSample; }

private:
    VLStringArray m_programNames;
    int m_sampleRate = 44100;
    int m_channelCount = 2;
    int m_bitsPerSample = 16;
};
