/*
 * Holds what every reader shares: options parsed from one string, post data, the stop flag, and
 * response values that readers set and callers look up through GetValue.
 */
#include "ReaderBase.h"

#include <cwchar>

void CReaderBase::SetPostData(const void* data, DWORD length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A null pointer gives empty post data, whatever length is passed.
    m_postData.assign(bytes, bytes + (bytes != nullptr ? length : 0));
}

void CReaderBase::SetOptions(const wchar_t* options)
{
    // Each call replaces every option set before.
    m_options = ParseOptions(options);
}

std::vector<std::pair<std::wstring, std::wstring>> CReaderBase::ParseOptions(const wchar_t* options)
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    if (options == nullptr)
        return pairs;
    std::wstring item;
    auto finish = [&pairs, &item] {
        size_t equals = item.find(L'=');
        // Splits at the first '=', so "A=x=y" gives ("A", "x=y"). Items with no '=' or an empty
        // name are dropped.
        if (equals != std::wstring::npos && equals > 0)
            pairs.emplace_back(item.substr(0, equals), item.substr(equals + 1));
        item.clear();
    };
    for (const wchar_t* p = options; *p != 0; ++p) {
        // "B=x\|y" gives the value "x|y". A backslash before any other character is kept as it is.
        if (*p == L'\\' && (p[1] == L'|' || p[1] == L'\\')) {
            item += *++p;
        } else if (*p == L'|') {
            finish();
        } else {
            item += *p;
        }
    }
    // The last item has no '|' after it.
    finish();
    return pairs;
}

std::wstring CReaderBase::GetOption(const wchar_t* name) const
{
    for (const auto& [key, value] : m_options) {
        // Names match ignoring case, and among duplicates the first wins.
        if (_wcsicmp(key.c_str(), name) == 0)
            return value;
    }
    return std::wstring();
}

LONGLONG CReaderBase::GetRangeStart() const
{
    std::wstring text = GetOption(L"RANGE_START");
    if (text.empty())
        return 0;
    wchar_t* end = nullptr;
    long long value = std::wcstoll(text.c_str(), &end, 10);
    // "500" gives 500, while "0", "-5" and "5x" give 0.
    return (end != nullptr && *end == 0 && value > 0) ? value : 0;
}

void CReaderBase::SetValue(const wchar_t* name, std::wstring value)
{
    for (auto& [key, old] : m_values) {
        // Replacing matches the name exactly, whereas GetValue matches ignoring case.
        if (key == name) {
            old = std::move(value);
            return;
        }
    }
    m_values.emplace_back(name, std::move(value));
}

bool CReaderBase::GetValue(const wchar_t* name, IVLTextSink& out)
{
    if (name == nullptr)
        return false;
    for (const auto& [key, value] : m_values) {
        if (_wcsicmp(key.c_str(), name) == 0) {
            out.Set(value.c_str(), static_cast<int>(value.size()));
            return true;
        }
    }
    return false;
}
