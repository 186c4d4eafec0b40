// HTTP response headers on arbitrary bytes: the bytes are a raw response
// (status line, header lines, a blank line, the body) that a reader serves
// to the file loader as the HTTP reader would: "AllHeaders" the lines with
// CR removed, "StatusCode" the status line's number. A load succeeds exactly
// for a status 200-299 and then holds the body, a failed one holds nothing;
// GetResponseHeader gives the trimmed value of the first line "name:" (any
// case), checked for the names of every line; every value that reads as an
// HTTP date is a whole-second time that writes and reads back the same, and
// one that does not read leaves the time as it was.

#include "CFileLoader.h"
#include "NetStandins.h"
#include "VLHttpDate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "HttpFuzz: %s\n", what);
        std::abort();
    }
}

struct Response {
    std::u16string allHeaders;
    bool hasStatus = false;
    long long status = 0;
    std::vector<unsigned char> body;
};

Response g_response;

Response Parse(const uint8_t* data, size_t size)
{
    Response r;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t blank = bytes.find("\r\n\r\n");
    const size_t bodyAt = blank == std::string::npos ? size : blank + 4;
    if (blank == std::string::npos)
        blank = size;
    for (size_t i = 0; i < blank; ++i) {
        if (bytes[i] != '\r')
            r.allHeaders += char16_t(static_cast<unsigned char>(bytes[i]));
    }
    while (!r.allHeaders.empty() && r.allHeaders.back() == u'\n')
        r.allHeaders.pop_back();
    r.body.assign(data + bodyAt, data + size);
    // "HTTP/1.1 200 OK": the digits after the first space.
    const size_t space = bytes.find(' ');
    if (space != std::string::npos && space < blank) {
        size_t i = space + 1;
        while (i < blank && i < space + 10 && bytes[i] >= '0' && bytes[i] <= '9')
            r.status = r.status * 10 + (bytes[i++] - '0');
        r.hasStatus = i > space + 1;
    }
    return r;
}

bool IsSuccess(long long status)
{
    return (status >= 200 && status <= 299) || status == 304;
}

class ServedReader final : public IVLReader {
public:
    void Release() override { delete this; }
    void SetTimeout(DWORD) override {}
    void SetPostData(const void*, DWORD) override {}
    void SetOptions(const wchar_t*) override {}
    bool Open() override { return g_response.hasStatus && IsSuccess(g_response.status); }
    int Read(void* buffer, int size) override
    {
        const size_t n = std::min(static_cast<size_t>(size), g_response.body.size() - m_at);
        if (n)
            std::memcpy(buffer, g_response.body.data() + m_at, n);
        m_at += n;
        return static_cast<int>(n);
    }
    void Close() override {}
    void Stop() override {}
    LONGLONG GetSize() override { return -1; }
    bool GetValue(const wchar_t* name, IVLTextSink& out) override
    {
        const std::u16string n(reinterpret_cast<const char16_t*>(name));
        if (n == u"AllHeaders") {
            out.Set(reinterpret_cast<const wchar_t*>(g_response.allHeaders.c_str()),
                    static_cast<int>(g_response.allHeaders.size()));
            return true;
        }
        if (n == u"StatusCode" && g_response.hasStatus) {
            const std::string digits = std::to_string(g_response.status);
            const std::u16string text(digits.begin(), digits.end());
            out.Set(reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()));
            return true;
        }
        return false;
    }

private:
    size_t m_at = 0;
};

IVLReader* CreateReader(const wchar_t*)
{
    return new ServedReader;
}

char16_t Fold(char16_t c)
{
    return static_cast<char16_t>(towlower(c));
}

// The first line "name:" (any case), its value trimmed as VLString trims;
// found tells whether there is such a line.
VLString Expected(const std::u16string& all, const std::u16string& name, bool& found)
{
    found = false;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string::npos)
            end = all.size();
        const std::u16string line = all.substr(start, end - start);
        bool same = line.size() > name.size() && line[name.size()] == u':';
        for (size_t i = 0; same && i < name.size(); ++i)
            same = Fold(line[i]) == Fold(name[i]);
        if (same) {
            found = true;
            const std::u16string value = line.substr(name.size() + 1);
            return VLString(reinterpret_cast<const wchar_t*>(value.data()), static_cast<int>(value.size())).Trim();
        }
        start = end + 1;
    }
    return VLString();
}

void CheckDate(const VLString& text)
{
    const FILETIME untouched{0x12345678u, 0x01D00000u};
    FILETIME utc = untouched;
    if (!VLParseHttpDate(text, utc)) {
        Require(utc.dwLowDateTime == untouched.dwLowDateTime && utc.dwHighDateTime == untouched.dwHighDateTime,
                "a date that does not read changes the time");
        return;
    }
    const ULONGLONG ticks = (static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    Require(ticks % 10000000u == 0, "a date is not in whole seconds");
    SYSTEMTIME time{};
    Require(FileTimeToSystemTime(&utc, &time), "a date read is no real time");
    FILETIME again = untouched;
    Require(VLParseHttpDate(VLFormatHttpDate(utc), again), "a written date does not read");
    Require(again.dwLowDateTime == utc.dwLowDateTime && again.dwHighDateTime == utc.dwHighDateTime,
            "a written date reads back as another time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_response = Parse(data, size);
    FuzzSetReaderFactory(CreateReader);
    CFileLoader loader;
    std::vector<unsigned char> buffer{'s', 't', 'a', 'l', 'e'};
    const bool ok = loader.LoadToMemory(L"http://127.0.0.1/file.txt", buffer);
    // A 304 opens the reader but has no body for memory.
    const bool loads = g_response.hasStatus && g_response.status >= 200 && g_response.status <= 299;
    Require(ok == loads, "a load ends against its status");
    Require(ok ? buffer == g_response.body : buffer.empty(), "a load holds other bytes than the body");
    const VLString all = loader.GetAllHeaders();
    Require(std::u16string(reinterpret_cast<const char16_t*>(all.GetString()), size_t(all.GetLength())) ==
                g_response.allHeaders,
            "the headers kept are not the reader's");

    // Every line's name, a few fixed ones, and the empty name.
    std::vector<std::u16string> names = {u"Last-Modified", u"content-length", u"ETag", u"", u"Missing"};
    for (size_t start = 0; start < g_response.allHeaders.size();) {
        size_t end = g_response.allHeaders.find(u'\n', start);
        if (end == std::u16string::npos)
            end = g_response.allHeaders.size();
        // Names are asked as literals, which never hold U+0000.
        const size_t colon = g_response.allHeaders.find(u':', start);
        if (colon < end && g_response.allHeaders.substr(start, colon - start).find(u'\0') == std::u16string::npos)
            names.push_back(g_response.allHeaders.substr(start, colon - start));
        start = end + 1;
    }
    for (const std::u16string& name : names) {
        const VLString wanted(reinterpret_cast<const wchar_t*>(name.data()), static_cast<int>(name.size()));
        bool found = false;
        const VLString expected = Expected(g_response.allHeaders, name, found);
        const VLString value = loader.GetResponseHeader(wanted);
        Require(value.GetLength() == expected.GetLength() &&
                    std::memcmp(value.GetString(), expected.GetString(), sizeof(wchar_t) * value.GetLength()) == 0,
                "a header's value is not that of its first line");
        Require(value.Find(L'\n') < 0, "a header's value spans lines");
        CheckDate(value);
    }
    return 0;
}
