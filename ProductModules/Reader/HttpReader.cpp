/*
 * Opens an http or https address through WinINet, sending the configured method, extra headers,
 * post data and Range. It follows redirects itself until a final status and then reads the body
 * from the request handle. After each response the status, headers and Content-Length are stored
 * as values, and Read checks the delivered count against that length. Stop may come from another
 * thread, so the request handle is only changed or fetched under m_requestLock.
 */
#include "HttpReader.h"
#include "InternetReaders.h"

#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kUserAgent[] = L"Velmora Reader/1.0";

bool IsSuccess(DWORD status)
{
    // 304 counts as success, but Open marks it as having no body.
    return (status >= 200 && status <= 299) || status == 304;
}

}  // namespace

HINTERNET CHttpReader::CurrentRequest()
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    return m_request.Get();
}

void CHttpReader::Stop()
{
    CReaderBase::Stop();
    std::lock_guard<std::mutex> lock(m_requestLock);
    m_request.Reset();
}

void CHttpReader::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        m_request.Reset();
    }
    m_connection.Reset();
    m_session.Reset();
}

std::wstring CHttpReader::QueryHeader(HINTERNET request, DWORD info)
{
    DWORD bytes = 0;
    // The first call, with no buffer, only asks for the size. If that call succeeds, or fails for
    // another reason such as a missing header, the result is an empty string.
    if (::HttpQueryInfoW(request, info, nullptr, &bytes, nullptr) || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        bytes == 0)
        return std::wstring();
    // One character more than the reported size, so a terminator fits.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (!::HttpQueryInfoW(request, info, text.data(), &bytes, nullptr))
        return std::wstring();
    // Trims the spare characters to the length the second call reports.
    text.resize(bytes / sizeof(wchar_t));
    return text;
}

bool CHttpReader::SendRequest(HINTERNET request, bool withBody)
{
    // Extra headers arrive as "\n"-separated lines; WinINet wants CRLF.
    std::wstring headers;
    // For example, "A: 1\r\nB: 2\n" yields "A: 1\r\nB: 2\r\n". A trailing CR is dropped from each
    // line, and empty lines, including the one after a final "\n", are skipped.
    std::wstring lines = GetOption(L"INFO_HEADERS");
    size_t start = 0;
    while (start <= lines.size()) {
        size_t end = lines.find(L'\n', start);
        if (end == std::wstring::npos)
            end = lines.size();
        std::wstring line = lines.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (!line.empty())
            headers += line + L"\r\n";
        start = end + 1;
    }
    // RANGE_START 500 adds "Range: bytes=500-"; 0 or an invalid value adds nothing.
    if (LONGLONG range = GetRangeStart(); range > 0)
        headers += L"Range: bytes=" + std::to_wstring(range) + L"-\r\n";
    // ADD together with REPLACE replaces a header already on the request instead of sending it
    // twice.
    if (!headers.empty() && !::HttpAddRequestHeadersW(request, headers.c_str(), static_cast<DWORD>(headers.size()),
                                                      HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
        return false;
    // The body goes only when this hop keeps it and post data was set; otherwise nothing is sent
    // after the headers.
    void* body = (!withBody || m_postData.empty()) ? nullptr : m_postData.data();
    DWORD length = body == nullptr ? 0 : static_cast<DWORD>(m_postData.size());
    return ::HttpSendRequestW(request, nullptr, 0, body, length);
}

void CHttpReader::ApplyTimeouts(HINTERNET handle) const
{
    // A timeout of 0 leaves WinINet's own timeouts in place.
    if (m_timeout == 0)
        return;
    DWORD ms = m_timeout;
    ::InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof(ms));
    ::InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof(ms));
    ::InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms));
}

void CHttpReader::StoreResponseValues(HINTERNET request)
{
    DWORD status = 0;
    DWORD bytes = sizeof(status);
    if (::HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &bytes, nullptr))
        SetValue(L"StatusCode", std::to_wstring(status));
    SetValue(L"StatusText", QueryHeader(request, HTTP_QUERY_STATUS_TEXT));
    std::wstring raw = QueryHeader(request, HTTP_QUERY_RAW_HEADERS_CRLF);
    std::wstring all;
    // Raw headers come CRLF-separated. Dropping every CR and the trailing newlines leaves
    // "\n"-separated lines, the same form INFO_HEADERS takes.
    for (wchar_t ch : raw) {
        if (ch != L'\r')
            all += ch;
    }
    while (!all.empty() && all.back() == L'\n')
        all.pop_back();
    SetValue(L"AllHeaders", all);
    SetValue(L"ContentEncoding", QueryHeader(request, HTTP_QUERY_CONTENT_ENCODING));

    std::wstring length = QueryHeader(request, HTTP_QUERY_CONTENT_LENGTH);
    wchar_t* end = nullptr;
    // "1234" gives 1234. An empty, negative or partly numeric value such as "12a" leaves the size
    // unknown (-1).
    long long value = length.empty() ? -1 : std::wcstoll(length.c_str(), &end, 10);
    m_size = (end != nullptr && *end == 0 && value >= 0) ? value : -1;
}

std::wstring CHttpReader::ResolveLocation(const std::wstring& base, const std::wstring& location)
{
    if (location.find(L"://") != std::wstring::npos)
        return location;
    size_t schemeEnd = base.find(L"://");
    if (schemeEnd == std::wstring::npos)
        return std::wstring();
    // A scheme-relative location takes the base's scheme: "https:" + "//host/x".
    if (location.rfind(L"//", 0) == 0)
        return base.substr(0, schemeEnd + 1) + location;
    size_t hostEnd = base.find(L'/', schemeEnd + 3);
    std::wstring origin = base.substr(0, hostEnd);
    if (!location.empty() && location[0] == L'/')
        return origin + location;
    std::wstring path = hostEnd == std::wstring::npos ? L"/" : base.substr(hostEnd);
    path = path.substr(0, path.find_first_of(L"?#"));
    return origin + path.substr(0, path.rfind(L'/') + 1) + location;
}

bool CHttpReader::Open()
{
    // Close and these resets make a second Open start afresh. m_hasBody stays false until a final
    // success status.
    Close();
    m_size = -1;
    m_delivered = 0;
    m_hasBody = false;
    if (IsStopped())
        return false;
    m_session.Reset(::InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!m_session)
        return false;
    ApplyTimeouts(m_session.Get());
    std::wstring verb = GetOption(L"HTTPREQUEST_TYPE");
    if (verb.empty())
        verb = L"GET";
    bool withBody = true;

    // Redirects are followed here rather than by WinINet, so the final
    // address is known, and the https-to-http rule below is ours.
    std::wstring address = m_address;
    // Hop 0 is the first request, so at most kMaxRedirects (10) redirects are followed; a further
    // redirect falls out of the loop and fails.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        URL_COMPONENTSW parts{};
        parts.dwStructSize = sizeof(parts);
        parts.dwHostNameLength = static_cast<DWORD>(-1);
        parts.dwUrlPathLength = static_cast<DWORD>(-1);
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
        // Only http and https addresses with a host are accepted, and the same check applies to
        // every redirect target.
        if (!::InternetCrackUrlW(address.c_str(), 0, 0, &parts) || parts.dwHostNameLength == 0 ||
            (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
            return false;
        std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        // The request target is the path plus the query; an empty one becomes "/".
        std::wstring object = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (object.empty())
            object = L"/";
        {
            std::lock_guard<std::mutex> lock(m_requestLock);
            // The previous hop's request is closed under the lock before a new connection is made,
            // so Stop and CurrentRequest find no handle from an earlier hop.
            m_request.Reset();
        }
        m_connection.Reset(::InternetConnectW(m_session.Get(), host.c_str(), parts.nPort, nullptr, nullptr,
                                              INTERNET_SERVICE_HTTP, 0, 0));
        if (!m_connection)
            return false;
        const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
        // NO_AUTO_REDIRECT leaves 3xx responses to this loop.
        const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                            INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT | (secure ? INTERNET_FLAG_SECURE : 0);
        HINTERNET request =
            ::HttpOpenRequestW(m_connection.Get(), verb.c_str(), object.c_str(), nullptr, nullptr, nullptr, flags, 0);
        if (request == nullptr)
            return false;
        ApplyTimeouts(request);
        {
            // Stored and checked under one lock. A Stop before this point could not reach the new
            // handle, so it is closed here; a Stop after it closes the handle itself.
            std::lock_guard<std::mutex> lock(m_requestLock);
            m_request.Reset(request);
            if (IsStopped()) {
                m_request.Reset();
                return false;
            }
        }
        // After a Stop the handle may be closed under us; the call then fails.
        if (!SendRequest(request, withBody) || IsStopped())
            return false;
        // Values and Location are set for every response, so after a failed Open they describe the
        // last response received.
        StoreResponseValues(request);
        SetValue(L"Location", address);
        DWORD status = 0;
        DWORD bytes = sizeof(status);
        if (!::HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &bytes, nullptr))
            return false;
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (!redirect) {
            if (!IsSuccess(status))
                return false;
            // HEAD and 304 carry no body, so Read returns 0 at once.
            m_hasBody = status != 304 && _wcsicmp(verb.c_str(), L"HEAD") != 0;
            return true;
        }
        std::wstring next = ResolveLocation(address, QueryHeader(request, HTTP_QUERY_LOCATION));
        // Never from https down to plain http.
        if (next.empty() || (secure && _wcsnicmp(next.c_str(), L"https://", 8) != 0))
            return false;
        // 303, and 301/302 after a POST, continue as a GET without the body.
        if (status == 303 || ((status == 301 || status == 302) && _wcsicmp(verb.c_str(), L"POST") == 0)) {
            // A HEAD stays HEAD. 307 and 308, and 301 or 302 after a method other than POST, keep
            // both the method and the body.
            if (_wcsicmp(verb.c_str(), L"HEAD") != 0)
                verb = L"GET";
            withBody = false;
        }
        address = next;
    }
    return false;  // too many redirects
}

int CHttpReader::Read(void* buffer, int size)
{
    if (IsStopped() || size < 0)
        return -1;
    // With no body, the read ends without touching the handle.
    if (!m_hasBody)
        return 0;
    HINTERNET request = CurrentRequest();
    if (request == nullptr)
        return -1;
    DWORD done = 0;
    if (!::InternetReadFile(request, buffer, static_cast<DWORD>(size), &done) || IsStopped())
        return -1;
    if (done == 0) {
        // The connection ended early: a short body is a failure, not the resource.
        if (m_size >= 0 && m_delivered != m_size)
            return -1;
        return 0;
    }
    m_delivered += done;
    return static_cast<int>(done);
}

IVLReader* VLNewHttpReader(const wchar_t* address)
{
    return new CHttpReader(address);
}
