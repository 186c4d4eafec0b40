/*
 * Converts text between UTF-16 and UTF-8, and builds drive-Z: Windows paths from Unix folders
 * named by environment variables. BuildPath depends on FromUnix.
 */
#include "VLTestText.h"

#include <windows.h>

#include <cstdlib>

namespace vltest {

std::string Narrow(const std::wstring& text)
{
    const int size = static_cast<int>(text.size());
    // A call with no output buffer only measures; the second call fills the string. Empty text
    // gives 0 units and an empty result.
    const int units = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(units), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), units, nullptr, nullptr);
    return out;
}

std::wstring FromUnix(const char* variable, const wchar_t* tail)
{
    const char* value = std::getenv(variable);
    const std::string unix = value ? value : "";
    const int size = static_cast<int>(unix.size());
    std::wstring folder(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, unix.data(), size, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, unix.data(), size, folder.data(), static_cast<int>(folder.size()));
    for (wchar_t& c : folder)
        if (c == L'/')
            c = L'\\';
    // With the variable set to "/home/b" and the tail "\x.dll", the result is "Z:\home\b\x.dll".
    return L"Z:" + folder + tail;
}

std::wstring BuildPath(const wchar_t* relative)
{
    // The backslash is added here, so `relative` must not start with one: "a.dll" becomes the tail
    // "\a.dll".
    return FromUnix("VL_BUILD_DIR", (std::wstring(L"\\") + relative).c_str());
}

}  // namespace vltest
