// Seeded, bounded mutations of raw HTTP responses (status line and headers,
// real bytes) served by a small socket server in this process to the reader
// module's HTTP reader through the file loader. Every request ends (the
// loader's timeout bounds it) with its documented result: a load succeeds
// only with a success status and then holds bytes the server sent, a failed
// one holds nothing; the headers as read are single lines and the value of a
// header is trimmed; a "Last-Modified" date either reads, and writes and
// reads back the same, or leaves the time as it was.
#include "CFileLoader.h"
#include "NetTestSupport.h"
#include "VLHttpDate.h"
#include "VLReaderHost.h"
#include "VLTestFiles.h"
#include "VLTestMutation.h"
#include "VLTestText.h"

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using vltest::MutationRandom;

namespace {

// Constructed during static initialization, so crash reports carry this test's name before any
// test runs.
const struct CrashReporter {
    CrashReporter() { vltest::ReportCrashesAs("HttpResponseMutationTest"); }
} s_crashReporter;

// The socket of the server, closed once.
class UniqueSocket {
public:
    // Holds one socket, with INVALID_SOCKET meaning none. Copying is deleted, so only one object
    // ever closes a given socket.
    explicit UniqueSocket(SOCKET s = INVALID_SOCKET) : m_socket(s) {}
    ~UniqueSocket() { Reset(); }
    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;
    SOCKET Get() const { return m_socket; }
    // Closes the socket held, if any, and then takes s. Calling Reset() with no argument just
    // closes the socket, which is what the destructor does.
    void Reset(SOCKET s = INVALID_SOCKET)
    {
        if (m_socket != INVALID_SOCKET)
            ::closesocket(m_socket);
        m_socket = s;
    }

private:
    SOCKET m_socket;
};

// Answers every connection on 127.0.0.1 (an ephemeral port) with the
// current raw response, then closes it: reads the request up to its blank
// line, sends the bytes, and waits for the client to close.
class RawHttpServer {
public:
    // Must succeed before Url or any request. A successful WSAStartup is recorded in m_started, so
    // the destructor pairs it with WSACleanup even when a later step fails. Binding to port 0 lets
    // the system pick a free port, which getsockname reads back into m_port.
    bool Start()
    {
        WSADATA data;
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
            return false;
        m_started = true;
        m_listen.Reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        if (m_listen.Get() == INVALID_SOCKET)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        int length = sizeof(address);
        if (::bind(m_listen.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listen.Get(), 8) != 0 ||
            ::getsockname(m_listen.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        // The serving thread starts only after the port is known, so Url is valid as soon as Start
        // returns true.
        m_thread = std::thread([this] { Serve(); });
        return true;
    }

    // The order matters. m_stopping is set first, and then a throwaway connection unblocks accept.
    // Serve handles that one connection, sees the flag and returns before join. The listening
    // socket is closed only after the thread has ended.
    ~RawHttpServer()
    {
        m_stopping = true;
        if (m_thread.joinable()) {
            // A connection of our own wakes the waiting accept.
            UniqueSocket wake(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<u_short>(m_port));
            ::connect(wake.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
            wake.Reset();
            m_thread.join();
        }
        m_listen.Reset();
        if (m_started)
            ::WSACleanup();
    }

    // Serve copies the response under m_lock when a connection arrives, so a change applies to the
    // next request and never to a send already under way.
    void SetResponse(const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_response = bytes;
    }

    // The path is never read: every request gets the same response.
    VLString Url() const { return VLString::Format(L"http://127.0.0.1:%d/file.txt", m_port); }

private:
    void Serve()
    {
        while (!m_stopping) {
            UniqueSocket client(::accept(m_listen.Get(), nullptr, nullptr));
            // A failed accept just loops again; only m_stopping ends the loop.
            if (client.Get() == INVALID_SOCKET)
                continue;
            // A five-second receive timeout bounds how long a client that never finishes its
            // request can hold the serving thread.
            DWORD wait = 5000;
            ::setsockopt(client.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof(wait));
            std::string request;
            char buffer[4096];
            // Reads until one of three things happens: the blank line that ends the headers
            // arrives, the client closes, or 64 KB have come in. Beyond that the request is
            // ignored.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const int n = ::recv(client.Get(), buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            std::string response;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                response = m_response;
            }
            for (size_t sent = 0; sent < response.size();) {
                const int n = ::send(client.Get(), response.data() + sent, static_cast<int>(response.size() - sent), 0);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(client.Get(), SD_SEND);
            // The send side was shut down above, so the reader sees end-of-file after the
            // response. This marks the body's end when there is no Content-Length. Draining until
            // the client closes keeps the connection up until the reader is done.
            while (::recv(client.Get(), buffer, sizeof(buffer), 0) > 0) {
            }
        }
    }

    UniqueSocket m_listen;
    std::thread m_thread;
    // Atomic because the destructor writes it while Serve reads it on the other thread.
    std::atomic<bool> m_stopping{false};
    bool m_started = false;
    int m_port = 0;
    std::mutex m_lock;
    std::string m_response;
};

// A well-formed head with a folded header ("X-Folded" continued by a line starting with spaces), a
// quoted ETag and a date that must parse. Its Content-Length matches the 11 bytes of kBody.
const char kHead[] =
    "HTTP/1.1 200 OK\r\nServer: raw\r\nContent-Type: text/plain\r\nContent-Length: 11\r\n"
    "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\nETag: \"abc\"\r\nX-Folded: a\r\n  b\r\nConnection: close\r\n\r\n";
const char kBody[] = "hello world";
// The names looked up after every load. They include one never sent and the empty name, so absent
// and odd lookups are compared too.
const wchar_t* const kNames[] = {L"Server", L"Content-Type", L"Content-Length", L"Last-Modified", L"ETag",
                                 L"X-Folded", L"Connection", L"Missing", L""};

// The value of the first line "name:" (any case), trimmed, or nothing.
std::wstring FirstValue(const std::wstring& lines, const std::wstring& name)
{
    // Splits on '\n' only, which works because Check first confirms that the header text holds no
    // '\r'.
    for (size_t start = 0; start < lines.size();) {
        size_t end = lines.find(L'\n', start);
        if (end == std::wstring::npos)
            end = lines.size();
        const std::wstring line = lines.substr(start, end - start);
        // A line matches when the name, compared without case, is followed at once by ':' and no
        // NUL lies inside the name part. For "Content-Type: text/plain" and the name
        // "content-type", line[12] is ':', so " text/plain" trims to "text/plain". With the empty
        // name, the first line starting with ':' matches.
        if (line.size() > name.size() && line[name.size()] == L':' &&
            _wcsnicmp(line.c_str(), name.c_str(), name.size()) == 0 && line.find(L'\0') >= name.size()) {
            VLString value(line.c_str() + name.size() + 1, static_cast<int>(line.size() - name.size() - 1));
            value.Trim();
            return std::wstring(value.GetString(), static_cast<size_t>(value.GetLength()));
        }
        start = end + 1;
    }
    return std::wstring();
}

class HttpResponseMutation : public ::testing::Test {
protected:
    // Loads the reader module from the build tree once per suite, before any loader is created.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(VLReaderHost::Get().Load(vltest::BuildPath(L"ProductModules\\").c_str()));
    }
    // Each test gets its own server on a new port.
    void SetUp() override { ASSERT_TRUE(m_server.Start()); }

    // Serves the response once and checks how the load of it ends.
    void Check(const std::string& response, uint32_t seed)
    {
        m_server.SetResponse(response);
        CFileLoader loader;
        loader.SetTimeout(4000);
        // Prefilled so that two faults are caught: a failed load that leaves the old bytes, and a
        // success that appends to them instead of replacing them.
        std::vector<unsigned char> buffer{'s', 't', 'a', 'l', 'e'};
        // A load that never ends is a finding too: it is cancelled after a
        // generous bound (many times the loader's own timeout) and reported.
        auto load = std::async(std::launch::async, [&] { return loader.LoadToMemory(m_server.Url(), buffer); });
        if (load.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            loader.Cancel();
            load.wait();
            FAIL() << "seed " << seed << ": the load did not end";
        }
        const bool ok = load.get();
        // Tallies the outcomes so that MutatedHeaders can confirm both results occur.
        ++(ok ? m_loaded : m_refused);
        const int status = loader.GetStatus();
        if (ok) {
            // Besides the 2xx range, the check also accepts the loader's not-modified status as a
            // successful load.
            ASSERT_TRUE((status >= 200 && status <= 299) || status == CFileLoader::kStatusNotModified)
                << "seed " << seed << ": loaded with status " << status;
            const std::string got(buffer.begin(), buffer.end());
            // The loaded bytes must occur somewhere in the response as sent. An empty buffer
            // passes, since the empty string is found at offset 0.
            ASSERT_NE(response.find(got), std::string::npos) << "seed " << seed << ": bytes the server never sent";
        } else {
            ASSERT_TRUE(buffer.empty()) << "seed " << seed << ": a failed load keeps bytes";
        }
        const VLString all = loader.GetAllHeaders();
        ASSERT_EQ(all.Find(L'\r'), -1) << "seed " << seed;
        const std::wstring lines(all.GetString(), static_cast<size_t>(all.GetLength()));
        // For each name the loader's lookup must equal the trimmed value of the first matching
        // line, so a repeated header resolves to its first occurrence.
        for (const wchar_t* name : kNames) {
            const VLString value = loader.GetResponseHeader(name);
            ASSERT_EQ(std::wstring(value.GetString(), static_cast<size_t>(value.GetLength())),
                      FirstValue(lines, name))
                << "seed " << seed << ": " << vltest::Narrow(name);
        }
        // A nonzero marker time. A failed parse must leave it exactly as it was, and a successful
        // one must survive a format-and-parse round trip.
        const FILETIME untouched{0x12345678u, 0x01D00000u};
        FILETIME modified = untouched;
        if (VLParseHttpDate(loader.GetResponseHeader(L"Last-Modified"), modified)) {
            FILETIME again = untouched;
            ASSERT_TRUE(VLParseHttpDate(VLFormatHttpDate(modified), again)) << "seed " << seed;
            ASSERT_EQ(again.dwLowDateTime, modified.dwLowDateTime) << "seed " << seed;
            ASSERT_EQ(again.dwHighDateTime, modified.dwHighDateTime) << "seed " << seed;
        } else {
            ASSERT_EQ(modified.dwLowDateTime, untouched.dwLowDateTime) << "seed " << seed;
            ASSERT_EQ(modified.dwHighDateTime, untouched.dwHighDateTime) << "seed " << seed;
        }
    }

    RawHttpServer m_server;
    int m_loaded = 0;
    int m_refused = 0;
};

}  // namespace

// The unmutated response loads in full with status 200. The header lookup ignores case, and the
// date reads to the expected instant.
TEST_F(HttpResponseMutation, SampleResponseServes)
{
    m_server.SetResponse(std::string(kHead) + kBody);
    CFileLoader loader;
    loader.SetTimeout(4000);
    std::vector<unsigned char> buffer;
    ASSERT_TRUE(loader.LoadToMemory(m_server.Url(), buffer));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), kBody);
    EXPECT_EQ(loader.GetStatus(), 200);
    EXPECT_EQ(std::wstring(loader.GetResponseHeader(L"etag").GetString()), L"\"abc\"");
    FILETIME modified{};
    ASSERT_TRUE(VLParseHttpDate(loader.GetResponseHeader(L"Last-Modified"), modified));
    const FILETIME expected = nettest::UtcFileTime(1994, 11, 6, 8, 49, 37);
    EXPECT_EQ(modified.dwLowDateTime, expected.dwLowDateTime);
    EXPECT_EQ(modified.dwHighDateTime, expected.dwHighDateTime);
}

TEST_F(HttpResponseMutation, EdgeResponses)
{
    const std::string body = kBody;
    const std::string longLine = "X-Long: " + std::string(70000, 'a') + "\r\n";
    // Each row pushes one boundary: no bytes, no line end, no headers, bare '\n' line ends, a
    // status without a reason, and huge or negative status and Content-Length. Others give a short
    // Content-Length, malformed header lines, a bad or huge date, NUL and high bytes, an overlong
    // line, a non-HTTP status line and plain garbage.
    const std::string cases[] = {
        "",
        "HTTP/1.1 200 OK",
        "HTTP/1.1 200 OK\r\n",
        "HTTP/1.1 200 OK\r\n\r\n" + body,
        "HTTP/1.1 200 OK\n\n" + body,
        "HTTP/1.1 200\r\nContent-Length: 11\r\n\r\n" + body,
        "HTTP/1.1 99999999999 Big\r\nContent-Length: 11\r\n\r\n" + body,
        "HTTP/1.1 -1 Negative\r\n\r\n" + body,
        "HTTP/1.1 404 Not Found\r\nContent-Length: 11\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nno colon here\r\n: empty name\r\nLast-Modified:\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT trailing\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nLast-Modified: " + std::string(5000, '9') + "\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nX-Nul: a" + std::string(1, '\0') + "b\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nX-High: \xff\xfe\x80\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\n" + longLine + "\r\n" + body,
        "ICY 200 OK\r\n\r\n" + body,
        "garbage without a status line",
    };
    uint32_t edge = 0;
    for (const std::string& response : cases) {
        // Seeds from 100001 upward keep these reports apart from the mutation seeds 1 to 600.
        Check(response, 100000 + ++edge);
        // A fatal failure inside Check only returns from Check, so the test must stop itself here.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(HttpResponseMutation, MutatedHeaders)
{
    const std::string head = kHead;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        MutationRandom rnd(seed);
        std::string bytes = head;
        // Odd seeds alter raw bytes. Even seeds edit the text using characters that matter to HTTP
        // syntax: line ends, colon, digits and the protocol name.
        if (seed % 2) {
            vltest::MutateBytesInPlace(bytes, rnd, 4);
        } else {
            vltest::MutateNarrowText(bytes, rnd, L"\r\n: 0123456789HTTP/.,-");
        }
        Check(bytes + kBody, seed);
        if (HasFatalFailure())
            return;
    }
    // The edits reach both ends: responses read and responses refused.
    EXPECT_GT(m_loaded, 0);
    EXPECT_GT(m_refused, 0);
    std::printf("%d responses loaded, %d refused\n", m_loaded, m_refused);
}
