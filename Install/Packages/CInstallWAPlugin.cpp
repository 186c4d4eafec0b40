/*
 * Recognises a plug-in library by the entry points it exports and writes its settings records.
 * InstallPlugin loads the file and checks for the product's own input export and for
 * winampGetInModule2, winampDSPGetHeader2 and winampVisGetHeader. It then tries own input, VST,
 * input module, DSP and visualisation in that order, stopping when one records the plug-in or
 * plug-in code faults. Every call into plug-in code goes through RunPluginCode, with a context
 * struct that carries the entry point in and the plug-in's answers out. Each step fills m_name
 * from the plug-in's description when still empty and adds a "K" entry per opened section to
 * m_uninstallList, which WriteUninstallRecord stores under the final name.
 * RegisterRemoteControlPlugin is a separate path that keeps its library in m_remoteControlLibrary
 * and adds no uninstall entries.
 */
#include "CInstallWAPlugin.h"

#include "VLDllString.h"
#include "VLFaultGuard.h"
#include "VLGirderHost.h"
#include "VLInputPluginInterface.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLToolsHost.h"
#include "VLVstHost.h"
#include "VLWinampPlugin.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

constexpr wchar_t kTag[] = L"CInstallWAPlugin";
// Window class of the product's main window; FindProductWindow also checks the owning process,
// because other programs may use the same class.
constexpr wchar_t kMainWindowClass[] = L"QBFrame";

// Casts an exported entry point to the function-pointer type Fn through void*; a lookup that finds
// nothing stays null, which the callers test before calling.
template <class Fn>
Fn EntryOf(const VLLibrary& library, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(library.GetEntryPoint(name)));
}

// "Section\Child"; empty when the child is, so that no record lands in the
// parent section itself.
VLString ChildPath(const wchar_t* section, const VLString& child)
{
    // E.g. section Plugins\DSP and child Echo give Plugins\DSP\Echo; every caller treats the empty
    // result as "write nothing".
    return child.IsEmpty() ? VLString() : VLString(section) + L"\\" + child;
}

// Runs function(context) through VLRunContained and returns true when it came back normally. On a
// fault, the exception code is logged with the path and false makes the caller set faulted and
// ignore the context's outputs.
bool RunPluginCode(void (*function)(void*), void* context, const VLString& path)
{
    DWORD exceptionCode = 0;
    if (VLRunContained(function, context, &exceptionCode))
        return true;
    VLLog::WriteFormat(kTag, L"The plug-in %s faulted (exception 0x%08X)", path, static_cast<unsigned>(exceptionCode));
    return false;
}

// --- the product's own input plug-ins ----------------------------------

struct OwnInputCall {
    // In: the export and the service handed to it. Out: whether a source was made and its three
    // info answers; description and version keep these defaults when GetInfo does not return 0.
    VLGetInputSourceFn entry = nullptr;
    void* toolsService = nullptr;
    bool hasSource = false;
    VLString description = L"Unknown input plug-in";
    VLString version = L"1";
    VLString extensions;
};

// Copies the plug-in's answer into answer only when GetInfo returns 0, so a refused question
// leaves the caller's default in place.
void AskInfo(IVLInputSource& source, int index, VLString& answer)
{
    VLString text;
    VLDllString sink(text);
    if (source.GetInfo(index, sink) == 0)
        answer = text;
}

// Creates the source, asks description, interface version and extensions, then releases it with
// Destroy. A null source leaves hasSource false, which InstallOwnInput reads as "not this kind".
void RunOwnInput(void* context)
{
    auto& call = *static_cast<OwnInputCall*>(context);
    IVLInputSource* source = call.entry(call.toolsService);
    if (source == nullptr)
        return;
    call.hasSource = true;
    AskInfo(*source, kVLInputInfoDescription, call.description);
    AskInfo(*source, kVLInputInfoInterfaceVersion, call.version);
    AskInfo(*source, kVLInputInfoExtensions, call.extensions);
    source->Destroy(1);
}

// --- Winamp 2 input and DSP plug-ins -----------------------------------

struct ExtensionGroup {
    VLString extensions;
    VLString description;
};

struct WinampInputCall {
    // Out: the module's description and its extension groups in the order the module lists them.
    VLWinampGetInModuleFn entry = nullptr;
    bool hasModule = false;
    VLString description;
    std::vector<ExtensionGroup> groups;
};

void RunWinampInput(void* context)
{
    auto& call = *static_cast<WinampInputCall*>(context);
    VLWinampInModule* module = call.entry();
    if (module == nullptr)
        return;
    call.hasModule = true;
    call.description = VLString::FromAnsi(module->Description != nullptr ? module->Description : "");
    // FileExtensions holds extension/description string pairs, each string zero-terminated, and
    // ends at an empty string where a pair would start. E.g. "mp3;mp2\0MPEG audio\0\0" gives one
    // group with extensions "mp3;mp2" and description "MPEG audio".
    const char* entry = module->FileExtensions;
    while (entry != nullptr && *entry != 0) {
        ExtensionGroup group;
        group.extensions = VLString::FromAnsi(entry);
        entry += std::strlen(entry) + 1;
        group.description = VLString::FromAnsi(entry);
        entry += std::strlen(entry) + 1;
        call.groups.push_back(group);
    }
}

struct WinampHeaderCall {
    VLWinampGetHeaderFn entry = nullptr;
    bool hasHeader = false;
    VLString description;
};

void RunWinampHeader(void* context)
{
    auto& call = *static_cast<WinampHeaderCall*>(context);
    // Only the header's description is read; a null header leaves hasHeader false and the DSP step
    // fails without a fault.
    VLWinampHeader* header = call.entry();
    if (header == nullptr)
        return;
    call.hasHeader = true;
    call.description = VLString::FromAnsi(header->Description != nullptr ? header->Description : "");
}

// --- Girder 3 remote-control plug-ins ----------------------------------

struct RemoteControlCall {
    // Borrowed pointer to the loaded library; the callback looks up its own exports inside the
    // contained call.
    const VLLibrary* library = nullptr;
    DWORD eventThread = 0;  // the caller's: the contained thread ends with the call
    bool accepted = false;
    VLString name;
    VLString version;
};

// Calls a text export with a zeroed buffer and converts what it wrote from ANSI; an export that
// writes nothing yields an empty string.
VLString AskText(VLGirderTextFn entry)
{
    char buffer[256] = {};  // 255 characters for the plug-in and a terminator it cannot overwrite
    entry(buffer, 255);
    return VLString::FromAnsi(buffer);
}

void RunRemoteControl(void* context)
{
    auto& call = *static_cast<RemoteControlCall*>(context);
    const VLLibrary& library = *call.library;
    auto open = EntryOf<VLGirderOpenFn>(library, "gir_open");
    auto requestedApi = EntryOf<VLGirderRequestedApiFn>(library, "gir_requested_api");
    auto deviceNumber = EntryOf<VLGirderIntFn>(library, "gir_devicenum");
    auto name = EntryOf<VLGirderTextFn>(library, "gir_name");
    auto description = EntryOf<VLGirderTextFn>(library, "gir_description");
    auto version = EntryOf<VLGirderTextFn>(library, "gir_version");
    // Not called by the installer, but part of what a usable plug-in offers.
    bool complete = requestedApi != nullptr && deviceNumber != nullptr && library.GetEntryPoint("gir_close") &&
                    library.GetEntryPoint("gir_start") && library.GetEntryPoint("gir_stop") && name != nullptr &&
                    description != nullptr && version != nullptr;

    // A missing gir_requested_api counts as asking for 1. gir_open is called whenever it exists,
    // even for an incomplete plug-in, because the check below comes after both calls.
    int requested = requestedApi != nullptr ? requestedApi(1) : 1;
    int opened = open != nullptr ? open(3, 2, 9, VLGirderHost::GetFunctions(call.eventThread)) : 0;
    // Accepted only when gir_open returned 1, the plug-in asked for 1 and every listed export
    // exists; otherwise name and version stay empty and accepted stays false.
    if (opened != 1 || requested != 1 || !complete)
        return;
    // Its result is not kept.
    deviceNumber();
    call.name = AskText(name);
    AskText(description);  // asked as the product asks it; not recorded
    call.version = AskText(version);
    call.accepted = true;
}

}  // namespace

CInstallWAPlugin::CInstallWAPlugin(const VLToolsHost& tools) : m_tools(tools) {}

bool CInstallWAPlugin::InstallPlugin(const VLString& path, bool silent)
{
    VLStringArray localList;
    // Without a list from the caller, entries collect in localList for this call only; the pointer
    // is reset before returning so it never outlives localList.
    const bool ownList = m_uninstallList == nullptr;
    if (ownList)
        m_uninstallList = &localList;

    VLLibrary library;
    // A failed load is logged but does not end the call; the steps below still run, and the final
    // branch picks the message.
    const bool loaded = library.Load(path);
    if (!loaded)
        VLLog::WriteFormat(kTag, L"Cannot load %s (error %d)", path, static_cast<int>(::GetLastError()));
    const bool ownInput = library.GetEntryPoint(kVLInputSourceEntryName) != nullptr;
    // Considered only when the product's own input export is absent, so a library exporting both
    // is handled as an own input plug-in only.
    const bool winampInput = !ownInput && library.GetEntryPoint("winampGetInModule2") != nullptr;
    const bool hasDsp = library.GetEntryPoint("winampDSPGetHeader2") != nullptr;
    const bool hasVis = library.GetEntryPoint("winampVisGetHeader") != nullptr;

    // Each step below runs only while nothing is recorded and no plug-in code has faulted. E.g. a
    // library exporting both the DSP and the visualisation header goes to InstallWinampDsp, and if
    // that fails, the visualisation branch is skipped because of !hasDsp.
    bool result = false;
    bool faulted = false;
    bool visualisation = false;
    if (ownInput)
        result = InstallOwnInput(library, path, silent, faulted);
    if (!result && !faulted)
        result = InstallVstEffect(path);
    if (!result && !faulted && winampInput)
        result = InstallWinampInput(library, path, faulted);
    if (!result && !faulted && hasDsp)
        result = InstallWinampDsp(library, path, faulted);
    if (!result && !faulted && hasVis && !hasDsp) {
        ShowInformation(silent, m_tools.Translate(L"Winamp 2.x visualization plug-ins are not supported."));
        VLLog::WriteFormat(kTag, L"Visualisation plug-in not recorded: %s", path);
        // A visualisation counts as success so the product is still notified, but no section was
        // written. With a list of its own, WriteUninstallRecord then finds it empty and writes
        // nothing.
        result = visualisation = true;
    }

    // After recording, the running product's main window is sent kProductMessage with
    // kPluginsChanged; PostMessageW does not wait for it to be handled.
    if (result) {
        WriteUninstallRecord();
        if (HWND window = FindProductWindow(); window != nullptr && ::IsWindow(window))
            ::PostMessageW(window, kProductMessage, kPluginsChanged, 0);
        if (!visualisation)
            VLLog::WriteFormat(kTag, L"Installed %s as \"%s\"", path, m_name);
    } else if (loaded && !faulted) {
        VLLog::WriteFormat(kTag, L"Unsupported plug-in type: %s", path);
        ShowInformation(silent, m_tools.Translate(L"Unsupported plugin type.  The plugin can not be installed."));
    } else {
        ShowInformation(silent, VLString::Format(m_tools.Translate(L"Cannot load plug-in.\r\n\r\n%s"), path));
    }
    if (faulted)
        library.Detach();  // its unload code is not run after a crash
    if (ownList)
        m_uninstallList = nullptr;
    return result;
}

bool CInstallWAPlugin::InstallOwnInput(const VLLibrary& library, const VLString& path, bool silent, bool& faulted)
{
    OwnInputCall call;
    call.entry = EntryOf<VLGetInputSourceFn>(library, kVLInputSourceEntryName);
    IVLTools* tools = m_tools.Tools();
    // The plug-in gets a null service when no tools object is available.
    call.toolsService = tools != nullptr ? tools->GetService(13) : nullptr;
    if (!RunPluginCode(RunOwnInput, &call, path)) {
        faulted = true;
        return false;
    }
    if (!call.hasSource)
        return false;
    // A name given with SetName wins over the plug-in's description.
    if (m_name.IsEmpty())
        m_name = call.description;
    // A plug-in that gave no version answer keeps the default "1". On a mismatch the box is shown
    // and nothing is written.
    const int version = call.version.ToInt();
    if (version != kVLInputInterfaceVersion) {
        VLLog::WriteFormat(kTag, L"Input plug-in %s serves interface %d, not %d", path, version,
                           kVLInputInterfaceVersion);
        ShowInformation(silent, VLString::Format(m_tools.Translate(L"The input plugin '%s' is not the correct "
                                                                   L"version.\r\n\r\nPlugin version: %d\r\nRequired "
                                                                   L"version: %d"),
                                                 m_name, version, kVLInputInterfaceVersion));
        return false;
    }
    // "ext;group;ext;group...": a group's description runs to the next ";"
    // or to the end.
    bool result = false;
    // E.g. "mp3;MPEG audio;wav" gives extensions "mp3" with group "MPEG audio", then "wav" with an
    // empty group, because no ";" follows it.
    VLString rest = call.extensions;
    while (!rest.IsEmpty()) {
        VLString extensions;
        VLString group;
        int cut = rest.Find(L';');
        if (cut < 0) {
            extensions = rest;
            rest.Empty();
        } else {
            extensions = rest.Left(cut);
            rest = rest.Mid(cut + 1);
            cut = rest.Find(L';');
            group = cut < 0 ? rest : rest.Left(cut);
            rest = cut < 0 ? VLString() : rest.Mid(cut + 1);
        }
        RegisterInputEntry(extensions, call.description, group, path);
        // True once any group reached RegisterInputEntry; empty extensions make the step fail, so
        // the VST and later steps are tried.
        result = true;
    }
    return result;
}

bool CInstallWAPlugin::InstallVstEffect(const VLString& path)
{
    VLVstHost host;
    // VLVstHost decides from the path alone; this step runs for every library not yet recorded,
    // whatever it exports.
    if (!host.Validate(path, m_tools))
        return false;
    if (m_name.IsEmpty()) {
        // The file name without its last extension: "Echo.dll" gives "Echo". With dot > 0, a name
        // whose only dot leads, such as ".dll", is kept whole.
        m_name = VLPath::GetFileName(path);
        int dot = m_name.ReverseFind(L'.');
        if (dot > 0)
            m_name = m_name.Left(dot);
    }
    VLString sectionPath = ChildPath(L"Plugins\\DSP", m_name);
    if (sectionPath.IsEmpty())
        return false;
    // AddUninstallEntry adds nothing for a section that did not open, yet the step still reports
    // success.
    VLSettingsSection section = m_tools.OpenSection(sectionPath, kVLScopeMachine);
    section.SetText(L"Path", path);
    section.SetText(L"Description", VLString::Format(L"%s (VST Plugin)", m_name));
    section.SetInt(L"IVersion", 1);
    AddUninstallEntry(section);
    return true;
}

bool CInstallWAPlugin::InstallWinampInput(const VLLibrary& library, const VLString& path, bool& faulted)
{
    WinampInputCall call;
    call.entry = EntryOf<VLWinampGetInModuleFn>(library, "winampGetInModule2");
    if (!RunPluginCode(RunWinampInput, &call, path)) {
        faulted = true;
        return false;
    }
    if (!call.hasModule)
        return false;
    if (m_name.IsEmpty())
        m_name = call.description;
    // Every group's records carry the module's one description. A module with no groups still
    // counts as installed although no section is written.
    for (const ExtensionGroup& group : call.groups)
        RegisterInputEntry(group.extensions, call.description, group.description, path);
    return true;
}

bool CInstallWAPlugin::InstallWinampDsp(const VLLibrary& library, const VLString& path, bool& faulted)
{
    WinampHeaderCall call;
    call.entry = EntryOf<VLWinampGetHeaderFn>(library, "winampDSPGetHeader2");
    if (!RunPluginCode(RunWinampHeader, &call, path)) {
        faulted = true;
        return false;
    }
    if (!call.hasHeader)
        return false;
    if (m_name.IsEmpty())
        m_name = call.description;
    // Same record layout as the VST step, so a DSP and a VST plug-in with the same name share one
    // section.
    VLString sectionPath = ChildPath(L"Plugins\\DSP", m_name);
    if (sectionPath.IsEmpty())
        return false;
    VLSettingsSection section = m_tools.OpenSection(sectionPath, kVLScopeMachine);
    AddUninstallEntry(section);
    section.SetText(L"Path", path);
    section.SetText(L"Description", call.description);
    section.SetInt(L"IVersion", 1);
    return true;
}

bool CInstallWAPlugin::RegisterInputEntry(const VLString& extensions, const VLString& pluginDescription,
                                          const VLString& groupDescription, const VLString& path)
{
    VLStringArray list;
    // Empty pieces are still caught below by ChildPath, whatever Split's third argument does.
    list.Split(extensions, L";", true);
    for (int i = 0; i < list.GetCount(); ++i) {
        VLString sectionPath = ChildPath(L"Plugins\\Input", list[i]);
        if (sectionPath.IsEmpty())
            continue;  // "mp3;;mp2" names no third extension
        // Each extension gets its own section. E.g. "mp3;mp2" writes Plugins\Input\mp3 and
        // Plugins\Input\mp2, each with the same path, descriptions and m_name; a strPath value
        // left there is removed.
        VLSettingsSection section = m_tools.OpenSection(sectionPath, kVLScopeMachine);
        AddUninstallEntry(section);
        section.SetText(L"Path", path);
        section.SetText(L"Plugin Description", pluginDescription);
        section.SetText(L"File Description", groupDescription);
        section.SetText(L"Name", m_name);
        section.SetInt(L"IVersion", 4);
        section.RemoveValue(L"strPath");
    }
    // True for every input, even when no section was written.
    return true;
}

bool CInstallWAPlugin::RegisterRemoteControlPlugin(const VLString& path)
{
    // Loaded into the member so the library stays loaded as long as this object does.
    if (!m_remoteControlLibrary.Load(path)) {
        VLLog::WriteFormat(kTag, L"Cannot load %s (error %d)", path, static_cast<int>(::GetLastError()));
        return false;
    }
    RemoteControlCall call;
    call.library = &m_remoteControlLibrary;
    call.eventThread = ::GetCurrentThreadId();
    const bool ran = RunPluginCode(RunRemoteControl, &call, path);
    // Events the plug-in queued are dropped whether or not it faulted.
    VLGirderHost::DiscardEvents();
    if (!ran) {
        m_remoteControlLibrary.Detach();  // its unload code is not run after a crash
        return false;
    }
    VLString sectionPath = ChildPath(L"Plugins\\RemoteControl", call.name);
    // A plug-in that gave no name is rejected like an unaccepted one, because it would have no
    // section.
    if (!call.accepted || sectionPath.IsEmpty()) {
        VLLog::WriteFormat(kTag, L"Not an accepted remote-control plug-in: %s", path);
        return false;
    }
    // No uninstall entry is added on this path.
    VLSettingsSection section = m_tools.OpenSection(sectionPath, kVLScopeMachine);
    section.SetInt(L"GirderPlugin", 1);
    section.SetInt(L"IVersion", 2);
    section.SetText(L"Company", L"Girder");
    section.SetText(L"Version", call.version);
    section.SetText(L"URL", L"");  // the vendor's address is not known to the installer
    section.SetText(L"Copyright", L"Plugin Author");
    section.SetText(L"Filename", path);
    section.SetInt(L"Configurable", 1);
    VLLog::WriteFormat(kTag, L"Registered remote-control plug-in %s as \"%s\"", path, call.name);
    return true;
}

// Precondition: m_uninstallList is set. InstallPlugin ensures this for its steps; a direct call to
// RegisterInputEntry needs SetUninstallList first.
void CInstallWAPlugin::AddUninstallEntry(const VLSettingsSection& section)
{
    if (!section.IsOpen())
        return;
    m_uninstallList->Add(L"K" + section.GetPath());
}

void CInstallWAPlugin::WriteUninstallRecord()
{
    // Nothing is written when no section was added.
    if (m_uninstallList->GetCount() == 0)
        return;
    VLString sectionPath = ChildPath(L"Plugins\\Uninstall", m_name);
    if (sectionPath.IsEmpty()) {
        VLLog::Write(kTag, L"No uninstall record for a plug-in without a name");
        return;
    }
    VLSettingsSection section = m_tools.OpenSection(sectionPath, kVLScopeMachine);
    // "0" holds the entry added last, so the uninstaller undoes the newest first.
    const int count = m_uninstallList->GetCount();
    // Entries A, B, C give "0" = C, "1" = B, "2" = A. A list passed in by the package also holds
    // its earlier entries, and they are written under this name too.
    for (int i = 0; i < count; ++i)
        section.SetText(VLString::Format(L"%d", i), (*m_uninstallList)[count - 1 - i]);
}

void CInstallWAPlugin::ShowInformation(bool silent, const VLString& text) const
{
    if (silent)
        return;
    m_tools.ShowMessage(nullptr, m_tools.Translate(L"Information"), text);
}

HWND CInstallWAPlugin::FindProductWindow() const
{
    // With no known main program, the first window of class QBFrame is taken, whichever process
    // owns it.
    const VLString mainProgram = m_tools.IsProductLoaded() ? m_tools.GetMainProgram() : VLString();
    if (mainProgram.IsEmpty())
        return ::FindWindowW(kMainWindowClass, nullptr);
    // Another program's "QBFrame" window is not the product.
    struct Search {
        const VLString* program;
        HWND found;
    } search{&mainProgram, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(context);
            wchar_t className[64] = {};
            if (::GetClassNameW(window, className, 64) == 0 || std::wcscmp(className, kMainWindowClass) != 0)
                return TRUE;
            DWORD processId = 0;
            ::GetWindowThreadProcessId(window, &processId);
            VLUniqueHandleObj process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
            if (!process.IsValid())
                return TRUE;
            wchar_t image[MAX_PATH] = {};
            // In characters; QueryFullProcessImageNameW replaces it with the length written.
            DWORD size = MAX_PATH;
            if (!::QueryFullProcessImageNameW(process.Get(), 0, image, &size))
                return TRUE;
            if (VLPath::GetFileName(VLString(image)).CompareNoCase(*s.program) != 0)
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool InstallPluginFile(const VLToolsHost& tools, const VLString& path)
{
    CInstallWAPlugin plugin(tools);
    return plugin.InstallPlugin(path, true);
}
