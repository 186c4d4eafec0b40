/*
 * Loads the tools module for a test. Load runs its steps in order, records the first step that
 * fails in m_error, and leaves whatever already succeeded for Unload to undo. The destructor also
 * calls Unload.
 */
#include "ToolsModuleFixture.h"

#include "VLLayoutUnits.h"
#include "VLTestText.h"

#include <ole2.h>

namespace vltest {

namespace {

struct ErrorText final : IVLTextSink {
    std::wstring value;
    // A negative length means the text is null-terminated.
    void Set(const wchar_t* text, int length) override
    {
        value = length < 0 ? std::wstring(text) : std::wstring(text, length);
    }
};

}  // namespace

bool ToolsModuleFixture::Load(const std::wstring& packageFolder)
{
    // Drops any earlier load first, so Load may be called again.
    Unload();
    VLLayoutUnits::EnableDpiAwareness();
    // OleInitialize also succeeds, with S_FALSE, when the thread already has OLE. Each success
    // needs its own OleUninitialize, so m_ole records it.
    m_ole = SUCCEEDED(::OleInitialize(nullptr));
    const std::wstring path = packageFolder + L"Quenbox\\NuvicoreTools.dll";
    m_module = ::LoadLibraryW(path.c_str());
    if (m_module == nullptr) {
        const DWORD code = ::GetLastError();
        m_error = "cannot load " + Narrow(path) + " (error " + std::to_string(code) + ")";
        return false;
    }
    auto entry = reinterpret_cast<VLGetToolsFn>(reinterpret_cast<void*>(::GetProcAddress(m_module, kVLToolsEntryName)));
    if (entry == nullptr) {
        m_error = std::string("no entry ") + kVLToolsEntryName;
        return false;
    }
    m_tools = entry(kVLToolsInterfaceVersion);
    if (m_tools == nullptr) {
        m_error = "the module refused interface version " + std::to_string(kVLToolsInterfaceVersion);
        return false;
    }
    ErrorText error;
    if (!m_tools->LoadProduct(L"", error)) {
        m_error = "the product did not load: " + Narrow(error.value);
        return false;
    }
    m_error.clear();
    return true;
}

void ToolsModuleFixture::Unload()
{
    // The tools are detached while their module is still loaded; FreeLibrary comes only after.
    if (m_tools != nullptr)
        m_tools->Detach(::GetModuleHandleW(nullptr));
    if (m_module != nullptr)
        ::FreeLibrary(m_module);
    m_tools = nullptr;
    m_module = nullptr;
    if (m_ole)
        ::OleUninitialize();
    m_ole = false;
}

}  // namespace vltest
