/*
 * Adapts the product tools module for the installer and holds the loaded module. Load opens the
 * library, checks its entry and interface version, and installs the module's text services and a
 * paths-changed notifier process-wide. Unload undoes this in reverse before freeing the library.
 * Each query first checks for the module, the product or the needed service. Without one it
 * answers through a sink preset to empty or to the default, or with false, -1 or null.
 * VLSettingsSection applies the same rule to one owned section. Message boxes log themselves and
 * return the last button during unattended runs.
 */
#include "VLToolsHost.h"

#include "VLUserMessage.h"

#include "VLProcessRecord.h"
#include "VLTextServices.h"

#include <vector>

namespace {

// The library's text operations use the module's services while it is loaded.
class ModuleTextServices final : public IVLTextServices {
public:
    // Set by Load and cleared by Unload. The forwards below assume it is non-null, which Load
    // ensures before installing this object.
    IVLToolsTextServices* m_services = nullptr;
    int FindNoCase(const wchar_t* text, const wchar_t* pattern) override
    {
        return m_services->FindNoCase(text, pattern, 0);
    }
    int Compare(const wchar_t* a, const wchar_t* b, int mode) override { return m_services->Compare(a, b, mode); }
};
ModuleTextServices g_textServices;

// Registered by Load as the process record's paths-changed notifier. It forwards to the
// application's host from Get, whichever host registered it, and does nothing once that host has
// no tools.
void OnPathsChanged()
{
    if (IVLTools* tools = VLToolsHost::Get().Tools())
        tools->OnProcessPathsChanged();
}

}  // namespace

VLString VLSettingsSection::GetPath() const
{
    // An empty sink yields an empty path when the section is closed or the module does not answer.
    VLStringSink sink;
    if (m_section.IsValid())
        m_section.Get()->GetPath(sink);
    return sink.value;
}

int VLSettingsSection::GetInt(const wchar_t* name, int defaultValue) const
{
    return m_section.IsValid() ? m_section.Get()->GetInt(name, defaultValue) : defaultValue;
}

VLString VLSettingsSection::GetText(const wchar_t* name, const wchar_t* defaultValue) const
{
    // The sink starts at the default, so the default survives both a closed section and a module
    // that leaves the sink unset.
    VLStringSink sink;
    sink.value = defaultValue;
    if (m_section.IsValid())
        m_section.Get()->GetText(name, defaultValue, sink);
    return sink.value;
}

// Writes report false and touch nothing when the section is closed.
bool VLSettingsSection::SetInt(const wchar_t* name, int value)
{
    return m_section.IsValid() && m_section.Get()->SetInt(name, value);
}

bool VLSettingsSection::SetText(const wchar_t* name, const wchar_t* value)
{
    return m_section.IsValid() && m_section.Get()->SetText(name, value);
}

bool VLSettingsSection::SetTextOfKind(const wchar_t* name, const wchar_t* value, int kind)
{
    return m_section.IsValid() && m_section.Get()->SetTextOfKind(name, value, kind);
}

bool VLSettingsSection::RemoveValue(const wchar_t* name)
{
    return m_section.IsValid() && m_section.Get()->RemoveValue(name);
}

bool VLSettingsSection::RemoveAllValues()
{
    return m_section.IsValid() && m_section.Get()->RemoveAllValues();
}

bool VLSettingsSection::RemoveSection(const wchar_t* name)
{
    return m_section.IsValid() && m_section.Get()->RemoveSection(name);
}

bool VLSettingsSection::CreateSection(const wchar_t* name)
{
    return m_section.IsValid() && m_section.Get()->CreateSection(name);
}

VLStringArray VLSettingsSection::ListSections() const
{
    // Delegates to the filling overload. The names stay empty when the section is closed.
    VLStringArray names;
    ListSections(names);
    return names;
}

void VLSettingsSection::ListSections(VLStringArray& names) const
{
    // The sink appends, so items already in names are kept.
    VLStringListSink sink(names);
    if (m_section.IsValid())
        m_section.Get()->ListSections(sink);
}

void VLSettingsSection::ListValues(VLStringArray& names) const
{
    VLStringListSink sink(names);
    if (m_section.IsValid())
        m_section.Get()->ListValues(sink);
}

VLToolsHost& VLToolsHost::Get()
{
    // A function-local static: built on first use, destroyed at program exit.
    static VLToolsHost s_host;
    return s_host;
}

VLString VLToolsHost::ModuleFileName()
{
    // "NuvicoreTools.dll", each unit xor 0x5A: the name does not stand in
    // the program as plain text.
    static const wchar_t kScrambled[] = {0x14, 0x2F, 0x2C, 0x33, 0x39, 0x35, 0x28, 0x3F, 0x0E,
                                         0x35, 0x35, 0x36, 0x29, 0x74, 0x3E, 0x36, 0x36, 0};
    // Each unit is xored back with the same constant. The terminating zero ends the loop and is
    // not part of the name.
    VLString name;
    for (int i = 0; kScrambled[i] != 0; ++i)
        name += static_cast<wchar_t>(kScrambled[i] ^ 0x5A);
    return name;
}

bool VLToolsHost::Load(const VLString& folder)
{
    // Already loaded, including a host built over another's tools: nothing is reloaded.
    if (m_tools != nullptr)
        return true;
    VLString path = folder;
    // A backslash is added only when missing, so "C:\App" and "C:\App\" give the same path. An
    // empty folder gives the bare file name.
    if (!path.IsEmpty() && path.GetLast() != L'\\')
        path += L'\\';
    path += ModuleFileName();
    // The module's own dependencies are looked for beside it.
    VLUniqueModule module(::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    // On each early return below, module goes out of scope and frees the library, so a failed load
    // leaves the host unchanged.
    if (!module)
        return false;
    auto entry =
        reinterpret_cast<VLGetToolsFn>(reinterpret_cast<void*>(::GetProcAddress(module.Get(), kVLToolsEntryName)));
    if (entry == nullptr)
        return false;
    IVLTools* tools = entry(kVLToolsInterfaceVersion);
    // A newer interface version is accepted. Only an older one is refused.
    if (tools == nullptr || tools->GetInterfaceVersion() < kVLToolsInterfaceVersion)
        return false;
    // State is committed only after every check has passed.
    m_module = std::move(module);
    m_tools = tools;
    g_textServices.m_services = tools->GetTextServices();
    // Without module text services, the process-wide services are left as they were.
    if (g_textServices.m_services != nullptr)
        VLSetTextServices(&g_textServices);
    VLProcessRecord::SetPathsChangedNotifier(&OnPathsChanged);
    return true;
}

bool VLToolsHost::LoadProduct(const wchar_t* productName, VLString& error)
{
    // The error is emptied first, so a caller never sees a stale message. Without a module the
    // result is false with an empty error.
    error.Empty();
    if (m_tools == nullptr)
        return false;
    VLStringSink sink;
    if (m_tools->LoadProduct(productName != nullptr ? productName : L"", sink))
        return true;
    error = sink.value;
    return false;
}

bool VLToolsHost::IsProductLoaded() const
{
    return m_tools != nullptr && m_tools->IsProductLoaded();
}

void VLToolsHost::Unload(HINSTANCE hostInstance)
{
    if (m_tools == nullptr)
        return;
    // Detach runs while the module is still loaded. The notifier and text services are removed
    // before the library is freed, so nothing calls into unloaded code.
    m_tools->Detach(hostInstance);
    VLProcessRecord::SetPathsChangedNotifier(nullptr);
    // Clears the global services only if they are still this host's, leaving any set elsewhere.
    if (VLGetTextServices() == &g_textServices)
        VLSetTextServices(nullptr);
    g_textServices.m_services = nullptr;
    m_tools = nullptr;
    // For a host built over another's tools, m_module was never set, so only the pointer is
    // dropped.
    m_module.Reset();
}

VLString VLToolsHost::AskProduct(bool (IVLProductInfo::*query)(IVLTextSink&)) const
{
    // query is a member pointer such as &IVLProductInfo::GetVersion, called on the product info.
    // The sink stays empty without a product.
    VLStringSink sink;
    if (IsProductLoaded())
        (m_tools->GetProductInfo()->*query)(sink);
    return sink.value;
}

VLString VLToolsHost::GetProductName(int form) const
{
    VLStringSink sink;
    if (IsProductLoaded())
        m_tools->GetProductInfo()->GetName(form, sink);
    return sink.value;
}

VLString VLToolsHost::GetVersion() const
{
    return AskProduct(&IVLProductInfo::GetVersion);
}

VLString VLToolsHost::GetMainProgram() const
{
    return AskProduct(&IVLProductInfo::GetMainProgram);
}

VLString VLToolsHost::GetLauncherName() const
{
    return AskProduct(&IVLProductInfo::GetLauncherName);
}

VLString VLToolsHost::GetLauncherPath() const
{
    return AskProduct(&IVLProductInfo::GetLauncherPath);
}

VLString VLToolsHost::GetStartMenuFolder() const
{
    return AskProduct(&IVLProductInfo::GetStartMenuFolder);
}

VLString VLToolsHost::GetFileExtension() const
{
    return AskProduct(&IVLProductInfo::GetFileExtension);
}

VLString VLToolsHost::GetWebAddress() const
{
    return AskProduct(&IVLProductInfo::GetWebAddress);
}

VLString VLToolsHost::GetProductText(int number) const
{
    VLStringSink sink;
    if (IsProductLoaded())
        m_tools->GetProductInfo()->GetText(number, sink);
    return sink.value;
}

VLString VLToolsHost::GetConfigText(const wchar_t* path, const wchar_t* defaultValue) const
{
    // The sink is preloaded with the default, as in VLSettingsSection::GetText.
    VLStringSink sink(defaultValue);
    if (IsProductLoaded())
        m_tools->GetProductInfo()->GetValue(path, defaultValue, sink);
    return sink.value;
}

int VLToolsHost::GetValueInt(const wchar_t* path, int defaultValue) const
{
    return IsProductLoaded() ? m_tools->GetProductInfo()->GetValueInt(path, defaultValue) : defaultValue;
}

VLStringArray VLToolsHost::GetMimeTypes() const
{
    VLStringArray types;
    VLStringListSink sink(types);
    if (IsProductLoaded())
        m_tools->GetProductInfo()->GetMimeTypes(sink);
    return types;
}

VLStringArray VLToolsHost::GetProtocols() const
{
    VLStringArray protocols;
    VLStringListSink sink(protocols);
    if (IsProductLoaded())
        m_tools->GetProductInfo()->GetProtocols(sink);
    return protocols;
}

bool VLToolsHost::HasFeature(int number) const
{
    return IsProductLoaded() && m_tools->GetProductInfo()->HasFeature(number);
}

bool VLToolsHost::IsProductRunning() const
{
    return IsProductLoaded() && m_tools->GetProductInfo()->IsRunning();
}

HWND VLToolsHost::GetRunningProductWindow() const
{
    return IsProductLoaded() ? m_tools->GetProductInfo()->GetMainWindow() : nullptr;
}

bool VLToolsHost::CloseRunningProduct(DWORD timeoutMs) const
{
    // True when no product is loaded, since this host has nothing to close.
    return !IsProductLoaded() || m_tools->GetProductInfo()->CloseRunning(timeoutMs);
}

bool VLToolsHost::ContainsNoCase(const wchar_t* text, const wchar_t* pattern) const
{
    // Without module text services, the search falls back to VLString::FindNoCase.
    if (m_tools == nullptr || m_tools->GetTextServices() == nullptr)
        return VLString(text).FindNoCase(pattern) >= 0;
    return m_tools->GetTextServices()->FindNoCase(text, pattern, 0) >= 0;
}

VLSettingsSection VLToolsHost::OpenSection(const wchar_t* path, int scope) const
{
    // No module or settings store gives a closed section, whose reads return defaults.
    if (m_tools == nullptr || m_tools->GetSettings() == nullptr)
        return VLSettingsSection();
    return VLSettingsSection(m_tools->GetSettings()->OpenSection(path, scope));
}

VLSettingsSection VLToolsHost::OpenExistingSection(const wchar_t* path, int scope) const
{
    if (m_tools == nullptr || m_tools->GetSettings() == nullptr)
        return VLSettingsSection();
    return VLSettingsSection(m_tools->GetSettings()->OpenExistingSection(path, scope));
}

bool VLToolsHost::MoveSection(const wchar_t* from, const wchar_t* to, int scope) const
{
    return m_tools != nullptr && m_tools->GetSettings() != nullptr &&
           m_tools->GetSettings()->MoveSection(from, to, scope);
}

bool VLToolsHost::ImportDefaultSettings(const VLString& folder) const
{
    return m_tools != nullptr && m_tools->GetSettings() != nullptr &&
           m_tools->GetSettings()->ImportDefaults(folder.GetString());
}

VLSettingsSection VLToolsHost::OpenRegistryKey(HKEY root, const wchar_t* path, bool create) const
{
    if (m_tools == nullptr || m_tools->GetSettings() == nullptr)
        return VLSettingsSection();
    return VLSettingsSection(m_tools->GetSettings()->OpenRegistryKey(root, path, create));
}

VLString VLToolsHost::GetLocalDateTime() const
{
    VLStringSink sink;
    if (m_tools != nullptr)
        m_tools->GetLocalDateTime(sink);
    return sink.value;
}

VLString VLToolsHost::GetLanguageName() const
{
    VLStringSink sink;
    if (m_tools != nullptr && m_tools->GetLanguage() != nullptr)
        m_tools->GetLanguage()->GetLanguageName(sink);
    return sink.value;
}

VLString VLToolsHost::GetInstalledProgramFolder() const
{
    // Comes from the process record, not the module, so it answers even before Load.
    return VLProcessRecord::Get().GetInstallPath();
}

VLString VLToolsHost::Translate(const wchar_t* text) const
{
    VLStringSink sink;
    // Preset to the input, so a text the module does not translate comes back unchanged.
    sink.value = text;
    if (m_tools != nullptr && m_tools->GetLanguage() != nullptr)
        m_tools->GetLanguage()->Translate(text, sink);
    return sink.value;
}

int VLToolsHost::ShowBox(HWND owner, const wchar_t* caption, const wchar_t* text,
                         std::initializer_list<const wchar_t*> buttons, bool translateText)
{
    if (m_tools == nullptr || m_tools->GetMessages() == nullptr || buttons.size() == 0)
        return -1;
    // Unattended runs show nothing. With buttons {Yes, No, Cancel}, the log records Cancel and 2
    // is returned.
    if (VLUserMessage::IsUnattended()) {
        // The last button is the cautious one (OK alone, Cancel, No).
        VLUserMessage::LogUnshown(caption, text, *(buttons.end() - 1));
        return static_cast<int>(buttons.size()) - 1;
    }
    // The translated strings are kept in an array so that the raw pointers gathered next stay
    // valid during the call.
    VLStringArray translated;
    for (const wchar_t* button : buttons)
        translated.Add(Translate(button));
    std::vector<const wchar_t*> pointers;
    for (int i = 0; i < translated.GetCount(); ++i)
        pointers.push_back(translated[i]);
    // The temporaries from Translate live until the call returns, at the end of the full
    // expression.
    return m_tools->GetMessages()->ShowBox(owner, Translate(caption), translateText ? Translate(text) : VLString(text),
                                           pointers.data(), static_cast<int>(pointers.size()));
}

bool VLToolsHost::ShowLanguageSelection(HWND owner)
{
    return m_tools != nullptr && m_tools->GetLanguage() != nullptr &&
           m_tools->GetLanguage()->ShowLanguageSelection(owner);
}

bool VLToolsHost::FolderExists(const wchar_t* folder) const
{
    return m_tools != nullptr && m_tools->GetFileServices() != nullptr &&
           m_tools->GetFileServices()->FolderExists(folder);
}

int VLToolsHost::ShowButtons(HWND owner, const VLString& caption, const VLString& text,
                             const VLStringArray& buttons) const
{
    // Same unattended rule as ShowBox, but the buttons are used as given, without translation.
    if (m_tools == nullptr || m_tools->GetMessages() == nullptr || buttons.GetCount() == 0)
        return -1;
    if (VLUserMessage::IsUnattended()) {
        // The last button is the cautious one (OK alone, Cancel, No).
        VLUserMessage::LogUnshown(caption, text, buttons[buttons.GetCount() - 1]);
        return buttons.GetCount() - 1;
    }
    std::vector<const wchar_t*> pointers;
    for (int i = 0; i < buttons.GetCount(); ++i)
        pointers.push_back(buttons[i]);
    return m_tools->GetMessages()->ShowBox(owner, caption, text, pointers.data(), static_cast<int>(pointers.size()));
}

void VLToolsHost::ShowMessage(HWND owner, const VLString& caption, const VLString& text) const
{
    VLStringArray ok;
    // ShowButtons returns -1 when no box can be shown; the result is ignored here.
    ok.Add(Translate(L"OK"));
    ShowButtons(owner, caption, text, ok);
}

bool VLToolsHost::AskYesNo(HWND owner, const VLString& caption, const VLString& text)
{
    if (m_tools == nullptr || m_tools->GetMessages() == nullptr)
        return false;
    if (VLUserMessage::IsUnattended()) {
        // Unattended, the question is logged with No and answered false.
        VLUserMessage::LogUnshown(caption, text, L"No");
        return false;
    }
    return m_tools->GetMessages()->ShowYesNo(owner, caption, text) == IDYES;
}

IVLSkin* VLToolsHost::GetSkin() const
{
    // Every skin operation below goes through this and answers false, empty or null when it is
    // null.
    return m_tools != nullptr ? m_tools->GetSkin(kStandardViewSkin) : nullptr;
}

bool VLToolsHost::LoadSkin(const VLString& folder) const
{
    IVLSkin* skin = GetSkin();
    return skin != nullptr && skin->LoadSkin(folder);
}

VLString VLToolsHost::GetSkinFolder() const
{
    VLStringSink sink;
    // A skin service with nothing loaded also yields an empty folder.
    if (IVLSkin* skin = GetSkin(); skin != nullptr && skin->IsLoaded())
        skin->GetFolder(sink);
    return sink.value;
}

bool VLToolsHost::GetSkinColor(const wchar_t* name, COLORREF& color) const
{
    IVLSkin* skin = GetSkin();
    return skin != nullptr && skin->IsLoaded() && skin->GetColor(name, color);
}

VLUniqueGdiObject VLToolsHost::CreateSkinImage(const wchar_t* name) const
{
    IVLSkin* skin = GetSkin();
    // Wrapped so the caller owns and frees the handle; null when no skin is loaded.
    return VLUniqueGdiObject(skin != nullptr && skin->IsLoaded() ? skin->CreateImage(name) : nullptr);
}

VLUniqueIcon VLToolsHost::CreateSkinTitlebarIcon(int size) const
{
    IVLSkin* skin = GetSkin();
    return VLUniqueIcon(skin != nullptr && skin->IsLoaded() ? skin->CreateTitlebarIcon(size) : nullptr);
}
