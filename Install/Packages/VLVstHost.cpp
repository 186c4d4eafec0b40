/*
 * Accepts or refuses a VST 2 effect library. Validate loads the library, finds its entry and reads
 * the stored program from the user's settings into a ValidationCall. It then runs RunValidation
 * contained, so a fault in plug-in code becomes a false return. RunValidation creates the effect
 * through the entry, checks its magic number, opens it, checks its interface version, reads its
 * program names, restores the stored program and closes it, recording the outcome in the
 * ValidationCall.
 */
#include "VLVstHost.h"

#include "VLCurrentFolderKeeper.h"
#include "VLBase64.h"
#include "VLFaultGuard.h"
#include "VLLibrary.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLPropertyMap.h"
#include "VLToolsHost.h"
#include "VLVstEffect.h"

#include <vector>

namespace {

constexpr wchar_t kTag[] = L"VLVstHost";

// Only three opcodes get an answer. The two idle requests are passed back into the effect's own
// dispatcher, and everything else returns 0.
intptr_t HostCallback(VLVstEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float)
{
    switch (opcode) {
    case kVLVstHostAskVersion:
        return kVLVstHostVersion;
    case kVLVstHostNeedIdle:
        if (effect != nullptr && effect->Dispatcher != nullptr)
            effect->Dispatcher(effect, kVLVstIdle, 0, 0, nullptr, 0.0f);
        return 0;
    case kVLVstHostUpdateDisplay:
        if (effect != nullptr && effect->Dispatcher != nullptr)
            effect->Dispatcher(effect, kVLVstEditIdle, 0, 0, nullptr, 0.0f);
        return 0;
    default:
        return 0;
    }
}

// Carries the entry and the stored program into the contained run and brings back acceptance,
// refusal text, version and names.
struct ValidationCall {
    VLVstMainFn entry = nullptr;
    int storedIndex = -1;
    VLString storedData;
    bool accepted = false;
    const wchar_t* refusal = L"";
    unsigned version = 0;
    VLStringArray programNames;
};

intptr_t Dispatch(VLVstEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
{
    return effect->Dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

void ReadPrograms(VLVstEffect* effect, ValidationCall& call)
{
    // The names are read by selecting each program in turn, because the name call reports the
    // current program. With 3 programs and program 1 current, 0, 1 and 2 are selected and then 1
    // again.
    intptr_t current = Dispatch(effect, kVLVstGetProgram);
    for (int32_t i = 0; i < effect->ProgramCount; ++i) {
        Dispatch(effect, kVLVstSetProgram, 0, i);
        char name[1024] = {};
        Dispatch(effect, kVLVstGetProgramName, 0, 0, name);
        name[sizeof(name) - 1] = 0;  // an effect that fills the whole buffer
        call.programNames.Add(name[0] != 0 ? VLString::FromAnsi(name) : VLString::Format(L"Unnamed Slot (%d)", i));
    }
    Dispatch(effect, kVLVstSetProgram, 0, current);
}

void RestoreStoredProgram(VLVstEffect* effect, const ValidationCall& call)
{
    // A program the effect does not have is not selected: effects index their
    // program arrays with it unchecked.
    if (call.storedIndex < 0 || call.storedIndex >= effect->ProgramCount || call.storedData.IsEmpty())
        return;
    Dispatch(effect, kVLVstSetProgram, 0, call.storedIndex);
    Dispatch(effect, kVLVstBeginSetProgram);
    // Chunk effects get the decoded bytes with index 1, the published interface's single-program
    // chunk. Others get each stored parameter whose key is an index from 0 to ParameterCount - 1.
    if ((effect->Flags & kVLVstFlagProgramChunks) != 0) {
        std::vector<uint8_t> chunk;
        if (VLBase64Decode(call.storedData, chunk) && !chunk.empty())
            Dispatch(effect, kVLVstSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data());
    } else if (effect->SetParameter != nullptr) {
        VLPropertyMap parameters;
        if (parameters.FromXML(call.storedData, L"XMLPH", 1.0)) {
            parameters.ForEach([&](const VLString& key, const VLString&) {
                int index = key.ToInt();
                if (index >= 0 && index < effect->ParameterCount)
                    effect->SetParameter(effect, index, static_cast<float>(parameters.GetDouble(key)));
            });
        }
    }
    Dispatch(effect, kVLVstEndSetProgram);
}

void RunValidation(void* context)
{
    auto& call = *static_cast<ValidationCall*>(context);
    VLVstEffect* effect = call.entry(HostCallback);
    // No open was sent yet, so no close is sent either.
    if (effect == nullptr || effect->Magic != kVLVstMagic || effect->Dispatcher == nullptr) {
        call.refusal = L"no effect with the magic number";
        return;
    }
    // Close is sent whether open succeeded or not, and after refusals as well.
    if (Dispatch(effect, kVLVstOpen) != 0) {
        call.refusal = L"effOpen failed";
    } else {
        // Read as unsigned, a negative answer such as -1 becomes huge and fails the check.
        call.version = static_cast<unsigned>(Dispatch(effect, kVLVstGetVstVersion));
        if (call.version > VLVstHost::kMaxEffectVersion) {
            call.refusal = L"interface version too new";
        } else {
            call.accepted = true;
            ReadPrograms(effect, call);
            RestoreStoredProgram(effect, call);
        }
    }
    // No editor was opened, so closing writes nothing back.
    Dispatch(effect, kVLVstClose);
}

VLString FileTitle(const VLString& path)
{
    VLString name = VLPath::GetFileName(path);
    int dot = name.ReverseFind(L'.');
    // "Echo.dll" gives "Echo". A dot at index 0, as in ".dll", keeps the whole name.
    return dot > 0 ? name.Left(dot) : name;
}

}  // namespace

bool VLVstHost::Validate(const VLString& path, const VLToolsHost& tools)
{
    // The names are cleared first, so any failed validation leaves an empty list.
    m_programNames.RemoveAll();
    // The skin service's toolkit setting is switched off here once the tools
    // module offers a skin service interface; it offers none yet.
    VLCurrentFolderKeeper keeper;
    VLString folder = VLPath::GetFolder(path);
    if (!folder.IsEmpty())
        ::SetCurrentDirectoryW(VLPath::ToSystemPath(folder));

    VLLibrary library;
    if (!library.Load(path))
        return false;
    ValidationCall call;
    // "VSTPluginMain" is tried first and "main" only when it is missing.
    call.entry = reinterpret_cast<VLVstMainFn>(reinterpret_cast<void*>(library.GetEntryPoint("VSTPluginMain")));
    if (call.entry == nullptr)
        call.entry = reinterpret_cast<VLVstMainFn>(reinterpret_cast<void*>(library.GetEntryPoint("main")));
    if (call.entry == nullptr)
        return false;

    // For example, an effect "Echo.dll" reads section "Zones\Echo\Global".
    VLString zone = VLString::Format(L"%s\\Global", L"Zones\\" + FileTitle(path));
    VLSettingsSection stored = tools.OpenExistingSection(zone, kVLScopeUser);
    call.storedIndex = stored.GetInt(L"Last Program Index", -1);
    call.storedData = stored.GetText(L"Last Program Data");
    // The section is released before plug-in code runs; only the copied index and data go on.
    stored.Reset();

    DWORD exceptionCode = 0;
    if (!VLRunContained(RunValidation, &call, &exceptionCode)) {
        VLLog::WriteFormat(kTag, L"The effect %s faulted (exception 0x%08X)", path,
                           static_cast<unsigned>(exceptionCode));
        library.Detach();  // its unload code is not run after a crash
        return false;
    }
    if (!call.accepted) {
        VLLog::WriteFormat(kTag, L"Not a usable VST 2 effect: %s (%s)", path, call.refusal);
        return false;
    }
    VLLog::WriteFormat(kTag, L"VST 2 effect %s (version %u, %d programs)", path, call.version,
                       call.programNames.GetCount());
    // The names are kept only when the effect was accepted.
    m_programNames = call.programNames;
    return true;
}
