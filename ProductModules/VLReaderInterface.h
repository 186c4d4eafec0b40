#pragma once
// Interface of the product reader module "VLReader.dll", which supplies
// reader objects for local paths and addresses (file://, http://, https://,
// ftp://) and decoding readers for compressed content. The installer's file
// loader opens every resource through it.
//
// Rules of the boundary are those of VLToolsInterface.h: plain types only,
// texts come back through IVLTextSink, objects are released with Release(),
// and a host accepts a module whose version (entry "GetVLReaderVersion") is
// >= the one it was built for. Members are only ever appended.

#include "VLToolsInterface.h"

#include <windows.h>

constexpr int kVLReaderInterfaceVersion = 1;

// One resource being read. Calls come from one thread, except Stop.
struct IVLReader {
    virtual void Release() = 0;

    // Request settings, before Open; readers of local files take only the
    // options. Timeout in milliseconds for connecting, sending and each wait
    // for data (0: the reader's default).
    virtual void SetTimeout(DWORD milliseconds) = 0;
    // The bytes are copied.
    virtual void SetPostData(const void* data, DWORD length) = 0;
    // "NAME=value" pairs joined with "|"; a "|" or "\" inside a value is
    // written "\|" or "\\". Names: "HTTPREQUEST_TYPE" (method: "POST",
    // "HEAD"), "INFO_HEADERS" (extra header lines joined with "\n"),
    // "USE_CACHE", "RANGE_START" (decimal offset). Unknown names are ignored.
    virtual void SetOptions(const wchar_t* options) = 0;

    // Sends the request (follows redirects) or opens the file. False on any
    // failure, a server status outside 200-299 and 304 included; the values
    // below then tell what the server said.
    virtual bool Open() = 0;
    // Up to size bytes into buffer: the count, 0 at the end of the data, -1
    // on failure (a broken or short transfer, corrupt compressed data, Stop).
    virtual int Read(void* buffer, int size) = 0;
    virtual void Close() = 0;
    // From any thread: ends a waiting Open or Read soon; every later call fails.
    virtual void Stop() = 0;

    // Bytes the opened resource delivers (Content-Length, the file's size);
    // -1 when unknown.
    virtual LONGLONG GetSize() = 0;
    // "Location" (final address after redirects), "StatusCode", "StatusText",
    // "AllHeaders" (response header lines joined with "\n"),
    // "ContentEncoding". False when the reader has no such value.
    virtual bool GetValue(const wchar_t* name, IVLTextSink& out) = 0;
};

// Entry "GetVLReaderVersion": the module's interface version.
using VLGetReaderVersionFn = int (*)();
constexpr const char* kVLReaderVersionEntryName = "GetVLReaderVersion";

// Entry "CreateGenericReaderDLL": a reader for a local path, a "file://"
// address or an internet address; null when nothing can read it.
using VLCreateReaderFn = IVLReader* (*)(const wchar_t* pathOrAddress);
constexpr const char* kVLGenericReaderEntryName = "CreateGenericReaderDLL";
// Entry "CreateInternetReaderDLL": the same for internet addresses only.
constexpr const char* kVLInternetReaderEntryName = "CreateInternetReaderDLL";

// Entry "CreateDecodingReaderDLL": a reader that delivers the decoded bytes
// of source, whose data is compressed with the content encoding named
// ("gzip", "x-gzip", "deflate"). It takes source over (releases it) and
// opens it in its own Open. Null, leaving source to the caller, for an
// encoding it cannot decode.
using VLCreateDecodingReaderFn = IVLReader* (*)(IVLReader* source, const wchar_t* contentEncoding);
constexpr const char* kVLDecodingReaderEntryName = "CreateDecodingReaderDLL";
