#pragma once
// The product tools module held as Setup.exe holds it, for tests and tools
// that run the wizard in their own process. Load prepares this thread the
// way Setup.exe does before it loads the module (DPI awareness, OLE), loads
// "<package>Quenbox\NuvicoreTools.dll", takes its tools for this host's
// interface version and loads the package's product.

#include "VLToolsInterface.h"

#include <string>

namespace vltest {

class ToolsModuleFixture {
public:
    ToolsModuleFixture() = default;
    ~ToolsModuleFixture() { Unload(); }
    ToolsModuleFixture(const ToolsModuleFixture&) = delete;
    ToolsModuleFixture& operator=(const ToolsModuleFixture&) = delete;

    // `packageFolder` ends with a backslash. False, with Error() naming the
    // step that failed, when any step fails; what was loaded stays loaded
    // until Unload.
    bool Load(const std::wstring& packageFolder);
    IVLTools* Tools() const { return m_tools; }
    const std::string& Error() const { return m_error; }
    // Detaches this process from the tools, frees the module and ends OLE
    // when Load began it; nothing when nothing is loaded.
    void Unload();

private:
    bool m_ole = false;
    HMODULE m_module = nullptr;
    IVLTools* m_tools = nullptr;
    std::string m_error;
};

}  // namespace vltest
