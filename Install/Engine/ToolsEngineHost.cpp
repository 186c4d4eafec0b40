/*
 * Adapts the tools module's host to the engine's IEngineHost seam, forwarding each call to the
 * VLToolsHost it holds by reference. Settings sections and registry keys come back wrapped in
 * CEngineSection, or as null when they did not open. VLFillProductInfo copies the loaded product's
 * names, version, address, main program and launcher into a CProductInfo.
 */
#include "ToolsEngineHost.h"

namespace {

// The engine's section interface over a section of the module.
class CEngineSection : public ISettingsSection {
public:
    explicit CEngineSection(VLSettingsSection section) : m_section(std::move(section)) {}

    int GetInt(const wchar_t* name, int defaultValue) override { return m_section.GetInt(name, defaultValue); }
    void SetInt(const wchar_t* name, int value) override { m_section.SetInt(name, value); }
    void SetText(const wchar_t* name, const wchar_t* text, int kind) override
    {
        m_section.SetTextOfKind(name, text, kind);
    }
    void RemoveValue(const wchar_t* name) override { m_section.RemoveValue(name); }

private:
    VLSettingsSection m_section;
};

// Null when the section did not open, so callers test the pointer rather than the section.
std::unique_ptr<ISettingsSection> Wrap(VLSettingsSection section)
{
    return section.IsOpen() ? std::make_unique<CEngineSection>(std::move(section)) : nullptr;
}

}  // namespace

VLString CToolsEngineHost::Translate(const VLString& text)
{
    return m_tools.Translate(text);
}

VLString CToolsEngineHost::MessageBox(const VLString& caption, const VLString& text, const VLStringArray& buttons)
{
    // The owner callback is asked only now, so the window it returns can be one made after the
    // host.
    int pressed = m_tools.ShowButtons(m_owner ? m_owner() : nullptr, caption, text, buttons);
    // Maps the pressed index back to its caption, for example buttons {"Yes","No"} with pressed 1
    // gives "No"; -1 or any index past the end gives an empty string.
    return pressed >= 0 && pressed < buttons.GetCount() ? buttons[pressed] : VLString();
}

std::unique_ptr<ISettingsSection> CToolsEngineHost::OpenSection(const wchar_t* path, int scope)
{
    return Wrap(m_tools.OpenSection(path, scope));
}

std::unique_ptr<ISettingsSection> CToolsEngineHost::OpenRegistryKey(HKEY root, const wchar_t* path)
{
    // The true argument asks for the key to be created when missing.
    return Wrap(m_tools.OpenRegistryKey(root, path, true));
}

VLString CToolsEngineHost::CurrentDateTimeText()
{
    return m_tools.GetLocalDateTime();
}

void VLFillProductInfo(const VLToolsHost& tools, CProductInfo& product)
{
    // Without a loaded product the fields keep whatever values they had.
    if (!tools.IsProductLoaded())
        return;
    product.NameForm0 = tools.GetProductName(0);
    product.NameForm1 = tools.GetProductName(1);
    product.NameForm3 = tools.GetProductName(3);
    product.VersionDesignation = tools.GetVersion();
    product.WebAddress = tools.GetWebAddress();
    product.MainProgramFile = tools.GetMainProgram();
    product.LauncherName = tools.GetLauncherName();
}
