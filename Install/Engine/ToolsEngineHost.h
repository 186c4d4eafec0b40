#pragma once
// The engine's host in the program: the engine's seam (IEngineHost) answered
// by the tools module's host, with the boxes owned by a window that is asked
// for each time a box is shown (pages make their hosts before the window
// exists).

#include "EngineContext.h"
#include "VLToolsHost.h"

#include <functional>

class CToolsEngineHost : public IEngineHost {
public:
    // tools must outlive the host; owner gives the window boxes belong to
    // (none: boxes without owner).
    explicit CToolsEngineHost(VLToolsHost& tools, std::function<HWND()> owner = {})
        : m_tools(tools), m_owner(std::move(owner))
    {
    }

    VLString Translate(const VLString& text) override;
    // The caption of the pressed button; empty when the box could not be shown.
    VLString MessageBox(const VLString& caption, const VLString& text, const VLStringArray& buttons) override;
    std::unique_ptr<ISettingsSection> OpenSection(const wchar_t* path, int scope) override;
    // Created when missing.
    std::unique_ptr<ISettingsSection> OpenRegistryKey(HKEY root, const wchar_t* path) override;
    VLString CurrentDateTimeText() override;

private:
    VLToolsHost& m_tools;
    std::function<HWND()> m_owner;
};

// Everything of CProductInfo the product information knows; the application
// icon comes from the art lookup and is left as it is.
void VLFillProductInfo(const VLToolsHost& tools, CProductInfo& product);
