#pragma once
// Reads an http:// or https:// address through WinHTTP (synchronous): the
// method, extra headers, post data, Range, redirects (followed here; the
// final address is "Location"), timeouts. A status outside 200-299 and 304 fails Open, so an
// error page never passes for the resource; a body shorter than its
// Content-Length fails the last Read.

#include "ReaderBase.h"
#include "WinHttpHandle.h"

#include <mutex>

class CHttpReader final : public CReaderBase {
public:
    explicit CHttpReader(std::wstring address) : m_address(std::move(address)) {}

    bool Open() override;
    int Read(void* buffer, int size) override;
    void Close() override;
    // Also closes the request handle, which ends a WinHTTP call waiting on
    // another thread.
    void Stop() override;
    LONGLONG GetSize() override { return m_size; }

private:
    HINTERNET CurrentRequest();
    bool SendRequest(HINTERNET request, bool withBody);
    // A "Location" value made absolute against the address that sent it.
    static std::wstring ResolveLocation(const std::wstring& base, const std::wstring& location);

    static constexpr int kMaxRedirects = 10;
    void StoreResponseValues(HINTERNET request);
    static std::wstring QueryHeader(HINTERNET request, DWORD info);

    std::wstring m_address;
    VLUniqueWinHttp m_session;
    VLUniqueWinHttp m_connection;
    std::mutex m_requestLock;  // Stop closes the request from another thread
    VLUniqueWinHttp m_request;
    LONGLONG m_size = -1;
    LONGLONG m_delivered = 0;
    bool m_hasBody = false;
};
