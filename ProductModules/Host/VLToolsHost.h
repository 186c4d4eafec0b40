#pragma once
// The installer's one adapter over the product tools module: loads the DLL
// from the module folder, checks its interface version and answers in
// VLString. The application, the wizard, the engine and the shell all ask
// the module through it. Every text shown to the user goes through Translate
// first; while the run is unattended, boxes are logged and take their
// default answer (VLUserMessage).

#include "VLHandle.h"
#include "VLString.h"
#include "VLStringArray.h"
#include "VLToolsInterface.h"
#include "VLToolsSinks.h"

#include <initializer_list>

// Owns one settings section or registry key of the module: Release when it goes.
struct VLToolsSectionTraits {
    using Type = IVLSection*;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type section) noexcept { section->Release(); }
};
using VLUniqueToolsSection = VLUniqueHandle<VLToolsSectionTraits>;

// A settings section or registry key; empty (reads give defaults, writes
// are skipped) when the section could not be opened.
class VLSettingsSection {
public:
    VLSettingsSection() = default;
    explicit VLSettingsSection(IVLSection* section) : m_section(section) {}

    bool IsOpen() const { return m_section.IsValid(); }
    VLString GetPath() const;
    int GetInt(const wchar_t* name, int defaultValue = 0) const;
    VLString GetText(const wchar_t* name, const wchar_t* defaultValue = L"") const;
    bool SetInt(const wchar_t* name, int value);
    bool SetText(const wchar_t* name, const wchar_t* value);
    bool SetTextOfKind(const wchar_t* name, const wchar_t* value, int kind);
    bool RemoveValue(const wchar_t* name);
    bool RemoveAllValues();
    bool RemoveSection(const wchar_t* name);
    bool CreateSection(const wchar_t* name);
    void ListSections(VLStringArray& names) const;
    VLStringArray ListSections() const;
    void ListValues(VLStringArray& names) const;
    void Reset() { m_section.Reset(); }

private:
    VLUniqueToolsSection m_section;
};

class VLToolsHost {
public:
    // The application's host, which loads and owns the module.
    static VLToolsHost& Get();

    VLToolsHost() = default;
    // A host over a module someone else loaded (the wizard's, tests'); it
    // neither owns nor unloads it.
    explicit VLToolsHost(IVLTools* tools) : m_tools(tools) {}
    VLToolsHost(const VLToolsHost&) = delete;
    VLToolsHost& operator=(const VLToolsHost&) = delete;

    // The module's file name (kept lightly scrambled in the program).
    static VLString ModuleFileName();

    // Loads the module from folder (with a trailing backslash). False when
    // the file cannot be loaded, lacks the entry or serves an older interface.
    bool Load(const VLString& folder);
    bool IsLoaded() const { return m_tools != nullptr; }
    // Loads the product information; "" is the default product.
    bool LoadProduct(const wchar_t* productName, VLString& error);
    bool IsProductLoaded() const;
    // Tells the module the host's instance and releases it.
    void Unload(HINSTANCE hostInstance);

    IVLTools* Tools() const { return m_tools; }

    // Product information; empty texts, defaults or false without a product.
    VLString GetProductName(int form) const;
    VLString GetVersion() const;
    VLString GetMainProgram() const;
    VLString GetLauncherName() const;
    VLString GetLauncherPath() const;
    VLString GetStartMenuFolder() const;
    VLString GetFileExtension() const;
    VLString GetWebAddress() const;
    // Product-information text n (15: the address of a dependency's setup file).
    VLString GetProductText(int number) const;
    // The product's own MIME types and URL protocols.
    VLStringArray GetMimeTypes() const;
    VLStringArray GetProtocols() const;
    // A configuration value by path ("/*/Installer/PromoCount").
    VLString GetConfigText(const wchar_t* path, const wchar_t* defaultValue = L"") const;
    int GetValueInt(const wchar_t* path, int defaultValue) const;
    bool HasFeature(int number) const;
    // A running copy of the product: is one running, its main window, and
    // the close that waits up to timeoutMs (true when none runs afterwards).
    bool IsProductRunning() const;
    HWND GetRunningProductWindow() const;
    bool CloseRunningProduct(DWORD timeoutMs) const;
    // The module's case-insensitive text search: pattern found in text.
    bool ContainsNoCase(const wchar_t* text, const wchar_t* pattern) const;

    // Settings section by path with scope 0 (user) or 1 (machine).
    VLSettingsSection OpenSection(const wchar_t* path, int scope) const;
    // The same without creating it: not open when it is missing.
    VLSettingsSection OpenExistingSection(const wchar_t* path, int scope) const;
    // Moves a section with everything below it (IVLSettings::MoveSection).
    bool MoveSection(const wchar_t* from, const wchar_t* to, int scope) const;
    // Imports the default settings files of folder into the user's settings
    // (IVLSettings::ImportDefaults); false without a settings store.
    bool ImportDefaultSettings(const VLString& folder) const;
    // A registry key through the module's registry-key service; created
    // when missing only with create.
    VLSettingsSection OpenRegistryKey(HKEY root, const wchar_t* path, bool create = false) const;
    // The module's date and time text.
    VLString GetLocalDateTime() const;
    // The user-interface language's name.
    VLString GetLanguageName() const;
    // The installed product's program folder (the process record's install path).
    VLString GetInstalledProgramFolder() const;

    // The text in the current language (the text itself without a module).
    VLString Translate(const wchar_t* text) const;
    // A box with translated caption, text and buttons; index of the pressed
    // button, -1 when no box could be shown.
    // translateText false: the caller already translated the text piece by piece.
    int ShowBox(HWND owner, const wchar_t* caption, const wchar_t* text, std::initializer_list<const wchar_t*> buttons,
                bool translateText = true);
    // A box with the given (already translated) texts and button captions;
    // the index of the pressed button, -1 when no box could be shown.
    int ShowButtons(HWND owner, const VLString& caption, const VLString& text, const VLStringArray& buttons) const;
    // One OK button; caption and text as given (translate them first).
    void ShowMessage(HWND owner, const VLString& caption, const VLString& text) const;
    // A Yes/No question; true for Yes.
    bool AskYesNo(HWND owner, const VLString& caption, const VLString& text);
    bool ShowLanguageSelection(HWND owner);
    bool FolderExists(const wchar_t* folder) const;

    // The skin service of the product's standard view, null when the module
    // offers none. The operations below answer "no skin" without it.
    static constexpr int kStandardViewSkin = 1;
    IVLSkin* GetSkin() const;
    bool LoadSkin(const VLString& folder) const;
    // The loaded skin's folder, empty when none is loaded.
    VLString GetSkinFolder() const;
    bool GetSkinColor(const wchar_t* name, COLORREF& color) const;
    VLUniqueGdiObject CreateSkinImage(const wchar_t* name) const;
    VLUniqueIcon CreateSkinTitlebarIcon(int size) const;

private:
    // One text of the product information; empty without a product.
    VLString AskProduct(bool (IVLProductInfo::*query)(IVLTextSink&)) const;

    VLUniqueModule m_module;
    IVLTools* m_tools = nullptr;
};
