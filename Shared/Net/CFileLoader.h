#pragma once
// Reads a resource named by a path or an address into memory or into a
// file, through a reader of the product reader module (VLReaderHost): the
// loader decides what is asked (method, headers, conditional and resumed
// requests), copies in chunks, reports progress and post-processes the
// result (compressed content, file dates). Nothing here throws; loads
// report success as bool.

#include "ICancelHelperCallback.h"
#include "IFileLoaderProgressCallback.h"
#include "IVLWaitMessageCallback.h"
#include "VLReaderHost.h"
#include "VLString.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

class CFileLoader : public IVLWaitMessageCallback, public ICancelHelperCallback {
public:
    // LoadToFile modes.
    enum Mode {
        kReplace = 1,     // the target's folder is made, an existing target deleted, then loaded
        kResume = 2,      // a partial target is continued ("RANGE_START"); a complete one is kept
        kIfModified = 3,  // "If-Modified-Since" the target's time; the file time from "Last-Modified"
        kResumeAlso = 4,  // as 2
    };
    static constexpr int kStatusNotModified = 304;

    CFileLoader() = default;
    CFileLoader(const CFileLoader&) = delete;
    CFileLoader& operator=(const CFileLoader&) = delete;
    virtual ~CFileLoader() = default;

    // A name that is present gets the new value; otherwise the pair is appended.
    void SetOption(const VLString& name, const VLString& value);
    VLString GetOption(const VLString& name) const;
    // Appends "name: value" to "INFO_HEADERS" ("\n" between lines).
    void AddHeader(const VLString& name, const VLString& value);
    // Replaces the post data. Bytes with a length above 0 and no
    // "HTTPREQUEST_TYPE" yet make the request a POST with
    // "Content-Type: text/xml" and "Accept-Encoding: gzip".
    void SetPostData(const void* data, DWORD length);
    // Removes every "Accept-Encoding: gzip" line and, when on, adds one.
    void AcceptGzip(bool on);
    void SetTimeout(DWORD milliseconds) { m_timeout = milliseconds; }
    // Shown in the progress text after "Downloading" / "Reading".
    void SetDisplayName(const VLString& name) { m_displayName = name; }

    // The whole resource (at most maxBytes when above 0) into buffer,
    // decoded when the server compressed it. On failure buffer is emptied.
    bool LoadToMemory(const VLString& path, std::vector<unsigned char>& buffer,
                      IFileLoaderProgressCallback* progress = nullptr, size_t maxBytes = 0);
    // Loads to memory and decodes the bytes as text; empty on failure.
    VLString LoadText(const VLString& path);
    // Loads into target with one of the modes above. Mode 3 with an
    // up-to-date target ends with false and GetStatus() 304, the target
    // untouched. On failure or cancel a target that the load created or
    // replaced is removed, except the part a resumed load (2, 4) made, which
    // a later resume continues; an earlier copy in mode 3 stays as it was.
    bool LoadToFile(const VLString& path, const VLString& target, int mode,
                    IFileLoaderProgressCallback* progress = nullptr);

    // Values of the last request, as the reader gave them (kept when the
    // server refused the request, so a 404 is visible).
    VLString GetLocation() const { return m_location; }
    VLString GetAllHeaders() const { return m_allHeaders; }
    VLString GetStatusCode() const { return m_statusCode; }
    int GetStatus() const { return m_statusCode.ToInt(); }
    // The value of the first header line "name:" (any case), trimmed.
    VLString GetResponseHeader(const VLString& name) const;

    // From any thread: sets the cancel flag and stops the current reader.
    void Cancel();
    bool IsCancelled() const { return m_cancelled.load(); }
    void ClearCancel() { m_cancelled.store(false); }
    void OnWaitMessageCancel() override { Cancel(); }
    void OnCancelRequested() override { Cancel(); }

    // Size of a resource: a local file's size, or for an address the
    // server's answer to "HEAD"; -1 when it cannot be told. It is the
    // remote size query of VLFileSystem::GetFileSize (InstallSizeQuery).
    static LONGLONG QueryRemoteSize(const VLString& url);
    static void InstallSizeQuery();
    // The progress words ("Downloading", "Reading", "of") pass through it;
    // nullptr shows them as they are.
    using Translator = VLString (*)(const VLString& text);
    static void SetTranslator(Translator translator);

private:
    using Options = std::vector<std::pair<VLString, VLString>>;
    struct Destination;

    static void SetOptionIn(Options& options, const VLString& name, const VLString& value);
    static VLString JoinOptions(const Options& options);
    static void RemoveHeaderLine(Options& options, const wchar_t* line);
    // Obtains and opens a reader; stores the response values. The reader is
    // the current one (for Cancel) until ReleaseReader.
    bool OpenReader(const VLString& path, const Options& options, VLUniqueReader& reader);
    void ReleaseReader(VLUniqueReader& reader);
    bool Copy(IVLReader* reader, const VLString& path, Destination& destination, LONGLONG offset,
              IFileLoaderProgressCallback* progress);
    void ReportProgress(IFileLoaderProgressCallback* progress, bool internet, LONGLONG done, LONGLONG total) const;
    // Decodes the compressed file into a "File Loader Decompress" temporary
    // file, which then replaces it.
    bool DecompressFile(const VLString& file, const VLString& encoding);
    static bool IsCompressed(const VLString& encoding);

    Options m_options;
    std::vector<unsigned char> m_postData;
    DWORD m_timeout = 0;
    VLString m_displayName;
    VLString m_location;
    VLString m_allHeaders;
    VLString m_statusCode;
    VLString m_contentEncoding;

    std::atomic<bool> m_cancelled{false};
    std::mutex m_readerLock;  // guards m_current against Cancel from another thread
    IVLReader* m_current = nullptr;
};
