#pragma once
// Reads of registry values for checks. Each reads what is there and never
// creates a key.

#include <windows.h>

#include <string>
#include <vector>

namespace vltest {

// A string value; "<missing>" when it is absent or not of the types asked
// for. `flags` are RegGetValueW's: by default either string type, as stored
// (not expanded); RRF_RT_REG_SZ alone takes REG_EXPAND_SZ expanded.
std::wstring RegText(HKEY root, const std::wstring& key, const wchar_t* name,
                     DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND);
// A DWORD value; false, `value` untouched, when it is absent or of another type.
bool RegDword(HKEY root, const std::wstring& key, const wchar_t* name, DWORD& value);
// The same, `fallback` when it is absent.
DWORD RegDwordOr(HKEY root, const std::wstring& key, const wchar_t* name, DWORD fallback);
// Any value as text for comparing: "<missing>", a string as stored,
// "dword:<n>" or "<type n>". `view` is 0, KEY_WOW64_64KEY or KEY_WOW64_32KEY.
std::wstring RegValue(HKEY root, const std::wstring& key, const wchar_t* name, REGSAM view = 0);
bool KeyExists(HKEY root, const std::wstring& key);
// The names of the key's values in the order the registry lists them; none
// when the key is missing.
std::vector<std::wstring> RegValueNames(HKEY root, const std::wstring& key);

}  // namespace vltest
