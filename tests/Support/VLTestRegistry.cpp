/*
 * Reads registry values for test checks. Each helper opens, reads and closes on its own, and
 * reports an absent value as the "<missing>" text, a false or a fallback, so checks can compare
 * results plainly. Only RegValue can pick the 32- or 64-bit registry view.
 */
#include "VLTestRegistry.h"

namespace vltest {

std::wstring RegText(HKEY root, const std::wstring& key, const wchar_t* name, DWORD flags)
{
    // A 2048-unit buffer. A failed read, including a string too large for it, gives "<missing>".
    wchar_t buffer[2048] = {};
    DWORD size = sizeof buffer;
    if (::RegGetValueW(root, key.c_str(), name, flags, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

bool RegDword(HKEY root, const std::wstring& key, const wchar_t* name, DWORD& value)
{
    DWORD read = 0, size = sizeof read;
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &read, &size) != ERROR_SUCCESS)
        return false;
    value = read;
    return true;
}

DWORD RegDwordOr(HKEY root, const std::wstring& key, const wchar_t* name, DWORD fallback)
{
    DWORD value = fallback;
    return RegDword(root, key, name, value) ? value : fallback;
}

std::wstring RegValue(HKEY root, const std::wstring& key, const wchar_t* name, REGSAM view)
{
    HKEY opened = nullptr;
    // `view` is ORed into the access mask, which is how the 32- or 64-bit view is chosen; 0 keeps
    // the default view.
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS)
        return L"<missing>";
    BYTE data[4096] = {};
    // One unit is held back, so the zeroed buffer keeps a terminator even when a stored string has
    // none.
    DWORD type = 0, size = sizeof data - sizeof(wchar_t);
    LONG result = ::RegQueryValueExW(opened, name, nullptr, &type, data, &size);
    ::RegCloseKey(opened);
    if (result != ERROR_SUCCESS)
        return L"<missing>";
    // 80 gives "dword:80"; a binary or multi-string value gives "<type 3>" or "<type 7>".
    if (type == REG_DWORD)
        return L"dword:" + std::to_wstring(*reinterpret_cast<DWORD*>(data));
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return L"<type " + std::to_wstring(type) + L">";
    return reinterpret_cast<const wchar_t*>(data);
}

bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(opened);
    return true;
}

std::vector<std::wstring> RegValueNames(HKEY root, const std::wstring& key)
{
    std::vector<std::wstring> names;
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // Reset on every pass because the call overwrites it. A name over 255 units ends the list
        // early.
        DWORD length = 256;
        if (::RegEnumValueW(opened, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    ::RegCloseKey(opened);
    return names;
}

}  // namespace vltest
