#pragma once
// The product tools module loaded from a package folder the way the
// installer loads it, for tests and tools that run the wizard in their own
// process: "<package>Quenbox\NuvicoreTools.dll", its tools for this host's
// interface version, and the product of the package loaded.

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
    // Detaches this process from the tools and frees the module; nothing
    // when nothing is loaded.
    void Unload();

private:
    HMODULE m_module = nullptr;
    IVLTools* m_tools = nullptr;
    std::string m_error;
};

}  // namespace vltest
