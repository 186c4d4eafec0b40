#pragma once
// Reads an http:// or https:// address through WinINet (synchronous, never
// from or into the cache, no cookies, no dialogs): the method, extra headers,
// post data, Range, redirects (followed here; the final address is
// "Location"), timeouts. A status outside 200-299 and 304 fails Open, so an
// error page never passes for the resource; a body shorter than its
// Content-Length fails the last Read.
//
// WinINet rather than WinHTTP: under Wine WinHTTP delivers a large body at
// about 200 MB/s from a local server, WinINet at three times that.

#include "ReaderBase.h"
#include "WinInetHandle.h"

#include <mutex>

class CHttpReader final : public CReaderBase {
public:
    explicit CHttpReader(std::wstring address) : m_address(std::move(address)) {}

    bool Open() override;
    int Read(void* buffer, int size) override;
    void Close() override;
    // Also closes the request handle, which ends a WinINet call waiting on
    // another thread.
    void Stop() override;
    LONGLONG GetSize() override { return m_size; }

private:
    HINTERNET CurrentRequest();
    bool SendRequest(HINTERNET request, bool withBody);
    void ApplyTimeouts(HINTERNET handle) const;
    // A "Location" value made absolute against the address that sent it.
    static std::wstring ResolveLocation(const std::wstring& base, const std::wstring& location);

    static constexpr int kMaxRedirects = 10;
    void StoreResponseValues(HINTERNET request);
    static std::wstring QueryHeader(HINTERNET request, DWORD info);

    std::wstring m_address;
    VLUniqueWinInet m_session;
    VLUniqueWinInet m_connection;
    std::mutex m_requestLock;  // Stop closes the request from another thread
    VLUniqueWinInet m_request;
    LONGLONG m_size = -1;
    LONGLONG m_delivered = 0;
    bool m_hasBody = false;
};
