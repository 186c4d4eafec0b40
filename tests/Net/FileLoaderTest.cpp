// CFileLoader against the local nginx (fixture "nginx") and the real reader
// module: request options and headers, each LoadToFile mode, compressed
// content, redirects, server errors and the size query.

#include "CFileLoader.h"
#include "NetTestSupport.h"
#include "VLFileSystem.h"
#include "VLTestFiles.h"
#include "VLTestText.h"

#include <vector>

using namespace nettest;
using namespace vltest;

namespace {

// Converts a VLString for gtest failure messages, which are streamed as narrow text.
std::string Utf8(const VLString& text)
{
    return text.ToUtf8();
}

// Records every progress report in call order, so tests can check the first report, the last text,
// the final percentage and that percentages never go down.
struct ProgressLog final : IFileLoaderProgressCallback {
    std::vector<std::pair<VLString, int>> calls;
    void OnFileLoaderProgress(const VLString& text, int percent) override { calls.emplace_back(text, percent); }
};

}  // namespace

// The option rules without a server: what ends up in the request.
TEST(FileLoaderOptions, HeaderAndPostDataRules)
{
    // Each case applies option calls to a fresh loader and then compares the HTTPREQUEST_TYPE and
    // INFO_HEADERS values it holds; an empty expected string means the option reads back empty.
    struct Case {
        const char* name;
        void (*apply)(CFileLoader&);
        const wchar_t* type;
        const wchar_t* headers;
    };
    // Headers are "Name: value" lines separated by "\n"; post data adds a POST method, a text/xml
    // Content-Type and the gzip line, while a method set beforehand stays and then no header lines
    // are added. Zero-length or null post data changes nothing.
    const Case cases[] = {
        {"zero-length post data stays a GET", [](CFileLoader& l) { l.SetPostData("x", 0); }, L"", L""},
        {"null post data stays a GET", [](CFileLoader& l) { l.SetPostData(nullptr, 5); }, L"", L""},
        {"post data makes a POST", [](CFileLoader& l) { l.SetPostData("<a/>", 4); }, L"POST",
         L"Content-Type: text/xml\nAccept-Encoding: gzip"},
        {"a set method is kept",
         [](CFileLoader& l) {
             l.SetOption(L"HTTPREQUEST_TYPE", L"PUT");
             l.SetPostData("<a/>", 4);
         },
         L"PUT", L""},
        {"AcceptGzip twice gives one line",
         [](CFileLoader& l) {
             l.AcceptGzip(true);
             l.AcceptGzip(true);
         },
         L"", L"Accept-Encoding: gzip"},
        {"AcceptGzip moves the line last",
         [](CFileLoader& l) {
             l.AcceptGzip(true);
             l.AddHeader(L"X-Probe", L"1");
             l.AcceptGzip(true);
         },
         L"", L"X-Probe: 1\nAccept-Encoding: gzip"},
        {"AcceptGzip off removes it",
         [](CFileLoader& l) {
             l.AddHeader(L"X-Probe", L"1");
             l.AcceptGzip(true);
             l.AcceptGzip(false);
         },
         L"", L"X-Probe: 1"},
        {"setting an option again replaces it",
         [](CFileLoader& l) {
             l.SetOption(L"HTTPREQUEST_TYPE", L"HEAD");
             l.SetOption(L"HTTPREQUEST_TYPE", L"GET");
         },
         L"GET", L""},
    };
    // A new loader per case keeps options from carrying over between cases.
    for (const Case& c : cases) {
        CFileLoader loader;
        c.apply(loader);
        EXPECT_STREQ(loader.GetOption(L"HTTPREQUEST_TYPE").GetString(), c.type) << c.name;
        EXPECT_STREQ(loader.GetOption(L"INFO_HEADERS").GetString(), c.headers) << c.name;
    }
}

// What the server receives ("/echo" answers with the request's method and
// headers): the options survive the trip through the reader module, a "|"
// or "\" in a header value included.
TEST_F(NetTest, ServerReceivesTheRequestAsSet)
{
    struct Case {
        const char* name;
        void (*apply)(CFileLoader&);
        // For example, post data yields "POST||text/xml|4|gzip||": no X-Probe, a Content-Length of
        // 4 from the four bytes of "<a/>", and no Range or If-Modified-Since.
        const char* want;  // method|X-Probe|Content-Type|Content-Length|Accept-Encoding|Range|If-Modified-Since
    };
    // The separator case's value itself holds a "|", so the reply has one more separator than the
    // seven fields; the whole body is compared as one string, which still shows the value arrived
    // verbatim.
    const Case cases[] = {
        {"plain GET", [](CFileLoader&) {}, "GET||||||"},
        {"zero-length post data", [](CFileLoader& l) { l.SetPostData("", 0); }, "GET||||||"},
        {"post data", [](CFileLoader& l) { l.SetPostData("<a/>", 4); }, "POST||text/xml|4|gzip||"},
        {"header value with separators", [](CFileLoader& l) { l.AddHeader(L"X-Probe", L"a|b\\c=d"); },
         "GET|a|b\\c=d|||||"},
        {"gzip asked twice",
         [](CFileLoader& l) {
             l.AcceptGzip(true);
             l.AcceptGzip(true);
         },
         "GET||||gzip||"},
    };
    for (const Case& c : cases) {
        CFileLoader loader;
        c.apply(loader);
        std::vector<unsigned char> body;
        ASSERT_TRUE(loader.LoadToMemory(Url(L"echo"), body)) << c.name;
        EXPECT_EQ(std::string(body.begin(), body.end()), c.want) << c.name;
        EXPECT_STREQ(loader.GetStatusCode().GetString(), L"200") << c.name;
    }
}

TEST_F(NetTest, LoadToFileModes)
{
    const std::string plain = Served(L"plain.bin");
    // Every other expected body below is derived from this 1048576-byte file: its first half, the
    // file plus a tail, or zeros of the same length.
    ASSERT_EQ(plain.size(), 1048576u);
    const ULONGLONG lastModified = UtcSeconds(2024, 3, 5, 6, 7, 8);  // set by the fixture
    // What the target file holds before the load.
    enum Before { kNone, kJunk, kZerosFullSize, kFirstHalf, kLonger, kUpToDate, kStale };
    struct Case {
        const char* name;
        const wchar_t* path;
        int mode;
        Before before;
        bool result;
        const wchar_t* status;
        const char* content;  // nullptr: plain.bin
        bool timeFromServer;  // else the time stays as written (now)
        bool resumed;         // the first progress report is past the half
    };
    // Zeros have the same size as plain.bin but different bytes, so a target still holding zeros
    // proves nothing was loaded even though its size matches.
    const std::string zeros(plain.size(), '\0');
    // As the cases show: mode 1 always loads and overwrites. Modes 2 and 4 resume a shorter target
    // (status 206), leave a full-size one alone with an empty status, and start over when the
    // target is longer. Mode 3 loads only when the copy is older than the server's, returns false
    // with 304 for an up-to-date copy, and takes the file time from Last-Modified when the server
    // sends one.
    const Case cases[] = {
        {"1: new file", L"files/plain.bin", 1, kNone, true, L"200", nullptr, false, false},
        {"1: replaces what was there", L"files/plain.bin", 1, kJunk, true, L"200", nullptr, false, false},
        {"2: complete target loads nothing", L"files/plain.bin", 2, kZerosFullSize, true, L"", "zeros", false, false},
        {"2: half file is resumed", L"files/plain.bin", 2, kFirstHalf, true, L"206", nullptr, false, true},
        {"4: as 2", L"files/plain.bin", 4, kFirstHalf, true, L"206", nullptr, false, true},
        {"2: longer target starts over", L"files/plain.bin", 2, kLonger, true, L"200", nullptr, false, false},
        {"3: no copy yet", L"files/plain.bin", 3, kNone, true, L"200", nullptr, true, false},
        {"3: up-to-date copy", L"files/plain.bin", 3, kUpToDate, false, L"304", "zeros", true, false},
        {"3: stale copy", L"files/plain.bin", 3, kStale, true, L"200", nullptr, true, false},
        {"3: no Last-Modified", L"nolm", 3, kStale, true, L"200", "a body without Last-Modified\n", false, false},
    };
    for (const Case& c : cases) {
        const std::wstring target = m_folder + L"sub\\target.bin";
        // Each case starts from an emptied folder, so files from earlier cases cannot affect the
        // result or the file count below.
        DeleteTree(m_folder);
        MakeFolders(target);
        switch (c.before) {
        case kNone:
            break;
        case kJunk:
            WriteBytes(target, std::string("junk"));
            break;
        case kZerosFullSize:
            WriteBytes(target, zeros);
            break;
        case kFirstHalf:
            WriteBytes(target, plain.substr(0, plain.size() / 2));
            break;
        case kLonger:
            WriteBytes(target, plain + "tail");
            break;
        case kUpToDate:  // same size and time as the server's copy; the bytes tell whether it was loaded
            WriteBytes(target, zeros);
            SetWriteSeconds(target, lastModified);
            break;
        case kStale:
            WriteBytes(target, std::string("an old copy"));
            // 86400 * 400 seconds puts the copy 400 days before the server's time, so mode 3 must
            // load it again.
            SetWriteSeconds(target, lastModified - 86400 * 400);
            break;
        }
        FILETIME now;
        ::GetSystemTimeAsFileTime(&now);
        // FILETIME counts 100 ns ticks, so dividing by 10,000,000 gives whole seconds; for
        // example, 15 ticks times 10^7 become 15 seconds.
        const ULONGLONG started =
            ((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000000ULL;

        CFileLoader loader;
        ProgressLog progress;
        EXPECT_EQ(loader.LoadToFile(Url(c.path), target.c_str(), c.mode, &progress), c.result) << c.name;
        EXPECT_STREQ(loader.GetStatusCode().GetString(), c.status) << c.name;
        // A null content means plain.bin, the text "zeros" selects the zero buffer, and any other
        // text is the literal body expected.
        std::string want = c.content == nullptr ? plain : std::string(c.content) == "zeros" ? zeros : c.content;
        EXPECT_TRUE(ReadBytes(target) == want) << c.name << ": " << ReadBytes(target).size() << " bytes";
        if (c.timeFromServer) {
            EXPECT_EQ(WriteSeconds(target), lastModified) << c.name;
        } else if (c.before != kZerosFullSize) {
            // The 2-second slack covers file-time granularity and the truncation of started to
            // whole seconds.
            EXPECT_GE(WriteSeconds(target) + 2, started) << c.name << ": time as written";
        }
        if (c.resumed) {
            ASSERT_FALSE(progress.calls.empty()) << c.name;
            // A resumed load starts from the half already on disk, so its first report exceeds 50
            // percent; loading from the start would first report lower.
            EXPECT_GT(progress.calls.front().second, 50) << c.name << ": the first half was loaded again";
        }
        std::vector<std::wstring> files;
        ListFiles(m_folder, L"", files);
        // A single file means the loader left no temporary or partial file beside the target.
        EXPECT_EQ(files.size(), 1u) << c.name << ": nothing else is left beside the target";
    }
}

// Compressed content lands decoded; redirects end at the final address;
// local paths and file:// work as addresses do.
TEST_F(NetTest, ContentArrivesAsTheResource)
{
    // Local paths point at the folder the server serves, so they must yield the same bytes as the
    // addresses.
    const std::wstring files = BuildPath(L"nginx\\www\\files\\");
    struct Case {
        const char* name;
        VLString path;
        bool gzip;
        const wchar_t* served;
        const wchar_t* encoding;  // the response's Content-Encoding
        const wchar_t* locationEnd;
    };
    // The 301 case asks for gzip but expects no Content-Encoding on the response; the local-path
    // case expects the location to be the file path itself.
    const Case cases[] = {
        {"gzip-encoded text", Url(L"files/text.txt"), true, L"text.txt", L"gzip", L"/files/text.txt"},
        {"text without gzip", Url(L"files/text.txt"), false, L"text.txt", L"", L"/files/text.txt"},
        {"302 redirect", Url(L"redirect/plain.bin"), false, L"plain.bin", L"", L"/files/plain.bin"},
        {"301 redirect", Url(L"moved/plain.bin"), true, L"plain.bin", L"", L"/files/plain.bin"},
        {"local path", VLString((files + L"plain.bin").c_str()), false, L"plain.bin", L"", L"plain.bin"},
    };
    for (const Case& c : cases) {
        const std::wstring target = m_folder + L"loaded.bin";
        CFileLoader loader;
        loader.AcceptGzip(c.gzip);
        ASSERT_TRUE(loader.LoadToFile(c.path, target.c_str(), 1)) << c.name;
        EXPECT_TRUE(ReadBytes(target) == Served(c.served)) << c.name;
        // An empty expected value means the response carried no Content-Encoding header.
        EXPECT_STREQ(loader.GetResponseHeader(L"content-encoding").GetString(), c.encoding) << c.name;
        EXPECT_TRUE(loader.GetLocation().EndsWith(c.locationEnd)) << c.name << ": " << Utf8(loader.GetLocation());

        // The same address is loaded again into memory with its own loader, so both paths must
        // decode gzip and follow redirects.
        CFileLoader memory;
        memory.AcceptGzip(c.gzip);
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(memory.LoadToMemory(c.path, bytes)) << c.name;
        EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == Served(c.served)) << c.name << " in memory";
    }
    // LoadText decodes the decoded bytes as text.
    CFileLoader text;
    text.AcceptGzip(true);
    EXPECT_TRUE(text.LoadText(Url(L"files/text.txt")).StartsWith(L"Line 00001 of the text"));
    // No decompression file is left behind.
    std::vector<std::wstring> temp;
    // Every loaded case above asked for or received content, and the temp folder is then scanned
    // for names holding "File Loader Decompress"; any such leftover fails the test.
    wchar_t tempFolder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tempFolder);
    ListFiles(tempFolder, L"", temp);
    for (const std::wstring& name : temp)
        EXPECT_EQ(name.find(L"File Loader Decompress"), std::wstring::npos) << Narrow(name);
}

// A server error, a missing file or data that cannot be decoded is a
// failure with the server's status, and never leaves a file that holds an
// error page; an earlier copy in mode 3 stays.
TEST_F(NetTest, FailuresLeaveNoFileThatPassesForTheResource)
{
    struct Case {
        const char* name;
        const wchar_t* path;
        int mode;
        bool gzip;
        const char* before;  // an earlier copy, or nullptr
        const wchar_t* status;
    };
    // The cut-short gzip cases keep the server's 200 yet must still fail, because the body cannot
    // be decoded; with nobody listening there is no status at all.
    const Case cases[] = {
        {"404", L"files/missing.bin", 1, false, nullptr, L"404"},
        {"500", L"error", 1, false, nullptr, L"500"},
        {"500, resume mode", L"error", 2, false, nullptr, L"500"},
        {"404 keeps a copy in mode 3", L"files/missing.bin", 3, false, "earlier copy", L"404"},
        {"gzip cut short", L"files/broken.txt", 1, true, nullptr, L"200"},
        {"gzip cut short keeps a copy in mode 3", L"files/broken.txt", 3, true, "earlier copy", L"200"},
        {"nobody listens", nullptr, 1, false, nullptr, L""},
    };
    for (const Case& c : cases) {
        const std::wstring target = m_folder + L"target.bin";
        DeleteTree(m_folder);
        MakeFolders(target);
        if (c.before != nullptr)
            WriteBytes(target, std::string(c.before));
        // Port 9 on the loopback: nothing listens there.
        VLString url = c.path != nullptr ? Url(c.path) : VLString(L"http://127.0.0.1:9/files/plain.bin");
        CFileLoader loader;
        loader.AcceptGzip(c.gzip);
        // The 5000 ms timeout bounds the wait on the unreachable port.
        loader.SetTimeout(5000);
        EXPECT_FALSE(loader.LoadToFile(url, target.c_str(), c.mode)) << c.name;
        EXPECT_STREQ(loader.GetStatusCode().GetString(), c.status) << c.name;
        // The expectation is "<missing>" when no file exists, so a failed load must not create
        // one, and in mode 3 the earlier copy must survive.
        EXPECT_EQ(ReadBytes(target), c.before != nullptr ? c.before : "<missing>") << c.name;
        std::vector<std::wstring> files;
        ListFiles(m_folder, L"", files);
        EXPECT_EQ(files.size(), c.before != nullptr ? 1u : 0u) << c.name;

        // The vector starts non-empty, so the check below shows that a failed memory load clears
        // it instead of leaving stale bytes.
        std::vector<unsigned char> bytes{1, 2, 3};
        EXPECT_FALSE(loader.LoadToMemory(url, bytes)) << c.name;
        EXPECT_TRUE(bytes.empty()) << c.name;
    }
}

// The size query of VLFileSystem::GetFileSize for addresses ("HEAD").
TEST_F(NetTest, SizeOfAnAddress)
{
    // The size query is installed only for this test and removed with SetRemoteSizeQuery(nullptr)
    // at the end, so other tests see GetFileSize without it.
    CFileLoader::InstallSizeQuery();
    struct Case {
        VLString path;
        LONGLONG size;
    };
    // A 404 or 500 yields -1, a redirect yields the size of the file it ends at, and a local path
    // gives the same size as its address.
    const Case cases[] = {
        {Url(L"files/plain.bin"), 1048576},
        {Url(L"redirect/plain.bin"), 1048576},
        {Url(L"files/missing.bin"), -1},
        {Url(L"error"), -1},
        {VLString(BuildPath(L"nginx\\www\\files\\plain.bin").c_str()), 1048576},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLFileSystem::GetFileSize(c.path), c.size) << Utf8(c.path);
    VLFileSystem::SetRemoteSizeQuery(nullptr);
}

// Progress: the word, the display name, the sizes and a percentage that
// ends at 100 (0 throughout when the size is not known).
TEST_F(NetTest, ProgressTexts)
{
    const std::wstring target = m_folder + L"target.bin";
    struct Case {
        VLString path;
        const wchar_t* name;
        const wchar_t* word;
    };
    // An address reports "Downloading" and a local path "Reading"; an empty display name drops the
    // quoted part from the text.
    const Case cases[] = {
        {Url(L"files/plain.bin"), L"Velmora Download", L"Downloading"},
        {VLString(BuildPath(L"nginx\\www\\files\\plain.bin").c_str()), L"", L"Reading"},
    };
    for (const Case& c : cases) {
        CFileLoader loader;
        loader.SetDisplayName(c.name);
        ProgressLog progress;
        ASSERT_TRUE(loader.LoadToFile(c.path, target.c_str(), 1, &progress));
        ASSERT_FALSE(progress.calls.empty());
        VLString size = VLString::FormatSize(1048576);
        // For the address case the last text is the word, the quoted name, two spaces and "(S of
        // S)", where S is FormatSize(1048576), both sizes being equal at the end.
        VLString want = VLString(c.word) + (*c.name ? VLString(L" '") + c.name + L"'" : VLString()) + L"  (" + size +
                        L" of " + size + L")";
        EXPECT_STREQ(progress.calls.back().first.GetString(), want.GetString());
        EXPECT_EQ(progress.calls.back().second, 100);
        // The percentages must never decrease from one report to the next.
        for (size_t i = 1; i < progress.calls.size(); ++i)
            EXPECT_LE(progress.calls[i - 1].second, progress.calls[i].second);
    }
}
