#include "VLTestText.h"

#include <windows.h>

#include <cstdlib>

namespace vltest {

std::string Narrow(const std::wstring& text)
{
    const int size = static_cast<int>(text.size());
    const int units = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(units), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), units, nullptr, nullptr);
    return out;
}

std::wstring FromUnix(const char* variable, const wchar_t* tail)
{
    const char* value = std::getenv(variable);
    std::wstring path = L"Z:";
    for (const char* p = value ? value : ""; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path + tail;
}

std::wstring BuildPath(const wchar_t* relative)
{
    return FromUnix("VL_BUILD_DIR", (std::wstring(L"\\") + relative).c_str());
}

}  // namespace vltest
