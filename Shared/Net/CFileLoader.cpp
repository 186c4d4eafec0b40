/*
 * Loads a resource named by a local path or an address (anything containing "://") through a
 * reader from VLReaderHost, into either a byte buffer or a target file. Request settings are kept
 * as name/value options, which are escaped and joined into one string for the reader. OpenReader
 * applies them, records the response's location, headers, status and content encoding, and
 * registers the reader so that Cancel on another thread can stop it until ReleaseReader. Copy then
 * moves the data in chunks and reports progress, and a compressed response goes through
 * DecompressFile, which decodes a file into a temporary file and swaps it in. LoadToFile adds
 * resume and If-Modified-Since handling around this path.
 */
#include "CFileLoader.h"

#include "VLFile.h"
#include "VLFileLoaderText.h"
#include "VLFileSystem.h"
#include "VLFolders.h"
#include "VLHttpDate.h"
#include "VLLog.h"
#include "VLPath.h"

#include <algorithm>

namespace {

// Option names passed to the reader as name=value pairs by JoinOptions.
constexpr wchar_t kTypeOption[] = L"HTTPREQUEST_TYPE";
constexpr wchar_t kHeadersOption[] = L"INFO_HEADERS";
constexpr wchar_t kCacheOption[] = L"USE_CACHE";
constexpr wchar_t kRangeOption[] = L"RANGE_START";
// Compared against whole header lines by WithoutLine, so AcceptGzip and resumed loads can drop
// exactly this line.
constexpr wchar_t kGzipLine[] = L"Accept-Encoding: gzip";
// Each read has a fixed cost in WinINet under Wine: 256 KB reads keep a
// local transfer near curl's speed, 64 KB reads lost up to half of it.
constexpr int kInternetChunk = 262144;
// Local files of known size are read in 1 MB chunks, while addresses and readers with an unknown
// (negative) size use kInternetChunk.
constexpr int kLocalChunk = 1048576;
// Buffer size for DecompressFile's read, decode and write loop.
constexpr int kDecodeChunk = 16384;

// Process-wide translator for the progress words. It is atomic so SetTranslator can store while
// another thread loads.
std::atomic<CFileLoader::Translator> g_translator{nullptr};

VLString Translate(const wchar_t* text)
{
    CFileLoader::Translator translate = g_translator.load();
    return translate ? translate(text) : VLString(text);
}

struct TextSink final : IVLTextSink {
    VLString value;
    // A negative length means the text ends at its null terminator; otherwise exactly length
    // characters are kept.
    void Set(const wchar_t* text, int length) override { value = length < 0 ? VLString(text) : VLString(text, length); }
};

VLString ReaderValue(IVLReader* reader, const wchar_t* name)
{
    TextSink sink;
    // If the reader never calls Set for this name, the result stays an empty string.
    reader->GetValue(name, sink);
    return sink.value;
}

bool IsInternet(const VLString& path)
{
    return path.Find(L"://") >= 0;
}

// The header lines without any that equal line.
VLString WithoutLine(const VLString& lines, const wchar_t* line)
{
    VLString kept;
    int start = 0;
    // The <= bound also processes the segment after the last "\n". Empty segments are dropped, so
    // removing "b" from "a\n\nb" gives "a".
    while (start <= lines.GetLength()) {
        int end = lines.Find(L'\n', start);
        if (end < 0)
            end = lines.GetLength();
        VLString one = lines.Mid(start, end - start);
        if (!one.IsEmpty() && one != line) {
            if (!kept.IsEmpty())
                kept += L'\n';
            kept += one;
        }
        start = end + 1;
    }
    return kept;
}

VLString AppendLine(const VLString& lines, const VLString& line)
{
    // An empty list takes the line as is, so no leading "\n" appears.
    return lines.IsEmpty() ? line : lines + L"\n" + line;
}

ULONGLONG Seconds(const FILETIME& time)
{
    // FILETIME counts 100 ns ticks, and dividing by 10,000,000 gives whole seconds, so sub-second
    // differences vanish when two times are compared.
    return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000000ULL;
}

bool GetWriteTime(const VLString& path, FILETIME& time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(VLPath::ToSystemPath(path), GetFileExInfoStandard, &data))
        return false;
    time = data.ftLastWriteTime;
    return true;
}

bool SetWriteTime(const VLString& path, const FILETIME& time)
{
    VLFile file;
    // The file is opened for writing only to get a handle. The null arguments leave the creation
    // and access times unchanged.
    return file.Open(path, false, true, VLFile::kOpenExisting) &&
           ::SetFileTime(file.GetHandle(), nullptr, nullptr, &time);
}

}  // namespace

// Where Copy puts the data: a vector that grows (capped by maxBytes when above 0), or an open
// file.
struct CFileLoader::Destination {
    std::vector<unsigned char>* buffer = nullptr;
    size_t maxBytes = 0;
    VLFile* file = nullptr;
};

void CFileLoader::SetTranslator(Translator translator)
{
    g_translator.store(translator);
}

void CFileLoader::SetOptionIn(Options& options, const VLString& name, const VLString& value)
{
    // The first entry with a matching name is updated in place, so the options keep their
    // insertion order.
    for (auto& [key, old] : options) {
        if (key == name) {
            old = value;
            return;
        }
    }
    options.emplace_back(name, value);
}

void CFileLoader::SetOption(const VLString& name, const VLString& value)
{
    SetOptionIn(m_options, name, value);
}

VLString CFileLoader::GetOption(const VLString& name) const
{
    for (const auto& [key, value] : m_options) {
        if (key == name)
            return value;
    }
    // A missing option and one set to empty both give an empty string.
    return VLString();
}

void CFileLoader::AddHeader(const VLString& name, const VLString& value)
{
    // With INFO_HEADERS "A: 1", AddHeader("B", "2") gives "A: 1\nB: 2". Adding the same header
    // twice gives two lines.
    SetOption(kHeadersOption, AppendLine(GetOption(kHeadersOption), name + L": " + value));
}

void CFileLoader::SetPostData(const void* data, DWORD length)
{
    // The old bytes are dropped first, so a null or zero-length call just clears the post data and
    // leaves the options alone.
    m_postData.clear();
    if (data == nullptr || length == 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_postData.assign(bytes, bytes + length);
    // The POST defaults apply only when no request type is set yet, so an explicitly set type
    // keeps its own headers.
    if (GetOption(kTypeOption).IsEmpty()) {
        SetOption(kTypeOption, L"POST");
        AddHeader(L"Content-Type", L"text/xml");
        AcceptGzip(true);
    }
}

void CFileLoader::RemoveHeaderLine(Options& options, const wchar_t* line)
{
    for (auto& [key, value] : options) {
        // Only the INFO_HEADERS entry is rewritten; if it is missing, nothing is added.
        if (key == kHeadersOption)
            value = WithoutLine(value, line);
    }
}

void CFileLoader::AcceptGzip(bool on)
{
    // Removing before adding means repeated calls never stack gzip lines.
    RemoveHeaderLine(m_options, kGzipLine);
    if (on)
        SetOption(kHeadersOption, AppendLine(GetOption(kHeadersOption), kGzipLine));
}

VLString CFileLoader::JoinOptions(const Options& options)
{
    // Each "|" or "\" gets a "\" in front, so "a|b" becomes "a\|b" and cannot be taken for the
    // pair separator.
    auto escape = [](const VLString& text) {
        VLString out;
        for (int i = 0; i < text.GetLength(); ++i) {
            if (text[i] == L'|' || text[i] == L'\\')
                out += L'\\';
            out += text[i];
        }
        return out;
    };
    VLString joined;
    for (const auto& [name, value] : options) {
        if (!joined.IsEmpty())
            joined += L'|';
        // For example, USE_CACHE=1 followed by RANGE_START=500 joins to
        // "USE_CACHE=1|RANGE_START=500".
        joined += escape(name) + L"=" + escape(value);
    }
    return joined;
}

VLString CFileLoader::GetResponseHeader(const VLString& name) const
{
    int start = 0;
    const VLString& all = m_allHeaders;
    while (start < all.GetLength()) {
        int end = all.Find(L'\n', start);
        if (end < 0)
            end = all.GetLength();
        VLString line = all.Mid(start, end - start);
        // The length check keeps the index in range. The colon must follow the name directly, so
        // "Content-Length2:" does not match "Content-Length".
        if (line.GetLength() > name.GetLength() && line[name.GetLength()] == L':' &&
            line.Left(name.GetLength()).EqualsNoCase(name))
            return line.Mid(name.GetLength() + 1).Trim();
        start = end + 1;
    }
    return VLString();
}

void CFileLoader::Cancel()
{
    // The flag is set before the lock is taken. OpenReader and DecompressFile check it under the
    // same lock after registering a reader, so a reader created meanwhile is still stopped.
    m_cancelled.store(true);
    std::lock_guard<std::mutex> lock(m_readerLock);
    if (m_current != nullptr)
        m_current->Stop();
}

bool CFileLoader::OpenReader(const VLString& path, const Options& options, VLUniqueReader& reader)
{
    // Values from the previous request are cleared, so a failure to create a reader leaves them
    // empty.
    m_location.Empty();
    m_allHeaders.Empty();
    m_statusCode.Empty();
    m_contentEncoding.Empty();
    VLUniqueReader created = VLReaderHost::Get().CreateGenericReader(path);
    if (!created) {
        VLLog::WriteFormat(L"CFileLoader", L"No reader for %s", path);
        return false;
    }
    // Timeout and post data are given only to readers of addresses.
    if (IsInternet(path)) {
        created.Get()->SetTimeout(m_timeout);
        created.Get()->SetPostData(m_postData.data(), static_cast<DWORD>(m_postData.size()));
    }
    // Readers of local files take RANGE_START too, so a local resume works.
    created.Get()->SetOptions(JoinOptions(options));
    {
        // The registration and the flag check share Cancel's lock, so either Cancel finds
        // m_current and stops it, or this block sees the flag and stops the reader itself.
        std::lock_guard<std::mutex> lock(m_readerLock);
        reader = std::move(created);
        m_current = reader.Get();
        if (m_cancelled.load())
            m_current->Stop();
    }
    bool opened = reader.Get()->Open();
    // These values are read even when Open failed, so a refused request's status stays visible.
    m_location = ReaderValue(reader.Get(), L"Location");
    m_allHeaders = ReaderValue(reader.Get(), L"AllHeaders");
    m_statusCode = ReaderValue(reader.Get(), L"StatusCode");
    m_contentEncoding = ReaderValue(reader.Get(), L"ContentEncoding").Trim();
    if (!opened && !IsCancelled())
        VLLog::WriteFormat(L"CFileLoader", L"Cannot open %s (status %s)", path, m_statusCode);
    // A cancel during Open counts as failure even if the reader opened.
    return opened && !IsCancelled();
}

void CFileLoader::ReleaseReader(VLUniqueReader& reader)
{
    {
        std::lock_guard<std::mutex> lock(m_readerLock);
        // The reader is unregistered before Close, so a concurrent Cancel never calls Stop on a
        // reader that is closing.
        m_current = nullptr;
    }
    if (reader)
        reader.Get()->Close();
    reader.Reset();
}

void CFileLoader::ReportProgress(IFileLoaderProgressCallback* progress, bool internet, LONGLONG done,
                                 LONGLONG total) const
{
    if (progress == nullptr)
        return;
    VLString text = Translate(internet ? L"Downloading" : L"Reading");
    if (!m_displayName.IsEmpty())
        text += L" '" + m_displayName + L"'";
    text += L"  (" + VLString::FormatSize(done);
    if (total > 0)
        text += L" " + Translate(L"of") + L" " + VLString::FormatSize(total);
    text += L")";
    // For example, 524,288 bytes done of 2,097,152 gives 25 percent. An unknown total (-1) reports
    // 0.
    int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    progress->OnFileLoaderProgress(text, percent);
}

bool CFileLoader::Copy(IVLReader* reader, const VLString& path, Destination& destination, LONGLONG offset,
                       IFileLoaderProgressCallback* progress)
{
    const bool internet = IsInternet(path);
    const LONGLONG size = reader->GetSize();
    const int chunk = (internet || size < 0) ? kInternetChunk : kLocalChunk;
    // With a resume offset of 1000 and 4000 bytes left on the reader, total is 5000 and progress
    // starts at 1000.
    const LONGLONG total = size >= 0 ? offset + size : -1;
    LONGLONG done = offset;
    // Scratch memory is needed only when writing to a file; buffer loads read straight into the
    // vector's tail.
    std::vector<unsigned char> scratch(destination.file != nullptr ? chunk : 0);
    for (;;) {
        if (IsCancelled())
            return false;
        int want = chunk;
        unsigned char* into = scratch.data();
        size_t at = 0;
        if (destination.buffer != nullptr) {
            at = destination.buffer->size();
            // With maxBytes 100 and 60 bytes held, only 40 bytes are asked for. Once the buffer is
            // full, the loop ends as a success and leaves the rest unread.
            if (destination.maxBytes > 0) {
                size_t room = destination.maxBytes > at ? destination.maxBytes - at : 0;
                if (room == 0)
                    break;
                want = static_cast<int>(std::min<size_t>(room, static_cast<size_t>(chunk)));
            }
            // The buffer grows before the read and is cut back to what arrived, so after each pass
            // its size equals the bytes received.
            destination.buffer->resize(at + static_cast<size_t>(want));
            into = destination.buffer->data() + at;
        }
        int got = reader->Read(into, want);
        if (destination.buffer != nullptr)
            destination.buffer->resize(at + static_cast<size_t>(std::max(got, 0)));
        if (got < 0)
            return false;
        // A read of zero bytes marks the end of the data.
        if (got == 0)
            break;
        DWORD written = 0;
        if (destination.file != nullptr &&
            (!destination.file->Write(into, static_cast<DWORD>(got), &written) || written != static_cast<DWORD>(got)))
            return false;
        done += got;
        ReportProgress(progress, internet, done, total);
    }
    // A cancel that lands after the last chunk still reports failure.
    return !IsCancelled();
}

bool CFileLoader::IsCompressed(const VLString& encoding)
{
    // Empty and "identity" encodings mean the bytes are stored as sent.
    return !encoding.IsEmpty() && !encoding.EqualsNoCase(L"identity");
}

bool CFileLoader::DecompressFile(const VLString& file, const VLString& encoding)
{
    VLReaderHost& host = VLReaderHost::Get();
    VLUniqueReader source = host.CreateGenericReader(file);
    VLUniqueReader decoder = host.CreateDecodingReader(source, encoding);
    // Without a decoder for the encoding, the call fails before any temporary file is made.
    if (!decoder) {
        VLLog::WriteFormat(L"CFileLoader", L"Cannot decode content encoding \"%s\"", encoding);
        return false;
    }
    {
        // The decoder is registered like in OpenReader, so Cancel can stop a long decode.
        std::lock_guard<std::mutex> lock(m_readerLock);
        m_current = decoder.Get();
        if (m_cancelled.load())
            m_current->Stop();
    }
    VLString temp = VLFileSystem::MakeUniqueFileName(
        VLString::Format(L"%sFile Loader Decompress (%u).tmp", VLFolders::GetTempFolder(), ::GetCurrentThreadId()));
    VLFile out;
    bool ok = decoder.Get()->Open() && out.Open(temp, false, true, VLFile::kCreateNew);
    std::vector<unsigned char> chunk(kDecodeChunk);
    while (ok) {
        int got = decoder.Get()->Read(chunk.data(), kDecodeChunk);
        DWORD written = 0;
        // Cancel is checked after each read, so an interrupted decode fails instead of replacing
        // the file with partial output.
        if (got < 0 || IsCancelled())
            ok = false;
        else if (got == 0)
            break;
        else
            ok = out.Write(chunk.data(), static_cast<DWORD>(got), &written) && written == static_cast<DWORD>(got);
    }
    ReleaseReader(decoder);
    // Recorded before Close, so that on failure only a temporary file this call opened is deleted.
    const bool created = out.IsOpen();
    out.Close();
    if (!ok) {
        if (created)
            VLFileSystem::RemoveFile(temp);
        return false;
    }
    // The compressed file is replaced only after the whole decode has succeeded.
    return VLFileSystem::SafeReplaceFile(file, temp);
}

bool CFileLoader::LoadToMemory(const VLString& path, std::vector<unsigned char>& buffer,
                               IFileLoaderProgressCallback* progress, size_t maxBytes)
{
    buffer.clear();
    VLUniqueReader reader;
    // A 304 answer counts as failure, since it carries no body to load.
    bool ok = OpenReader(path, m_options, reader) && GetStatus() != kStatusNotModified;
    if (ok) {
        Destination destination;
        destination.buffer = &buffer;
        destination.maxBytes = maxBytes;
        ok = Copy(reader.Get(), path, destination, 0, progress);
    }
    ReleaseReader(reader);
    // Decoding runs after the reader is released, on the whole received buffer (capped by maxBytes
    // when that is set).
    if (ok && IsCompressed(m_contentEncoding)) {
        // The decoder reads files: the compressed bytes go through a
        // temporary file and come back decoded.
        VLString temp = VLFileSystem::MakeUniqueFileName(
            VLString::Format(L"%sFile Loader Decompress (%u).tmp", VLFolders::GetTempFolder(), ::GetCurrentThreadId()));
        VLFile file;
        DWORD written = 0;
        ok = file.Open(temp, false, true, VLFile::kCreateNew) &&
             file.Write(buffer.data(), static_cast<DWORD>(buffer.size()), &written) && written == buffer.size();
        file.Close();
        ok = ok && DecompressFile(temp, m_contentEncoding);
        LONGLONG size = ok ? VLFileSystem::GetFileSize(temp) : -1;
        ok = ok && size >= 0 && file.Open(temp, true, false, VLFile::kOpenExisting);
        if (ok) {
            buffer.resize(static_cast<size_t>(size));
            DWORD read = 0;
            // A decoded size of zero skips the read and succeeds with an empty buffer.
            ok = size == 0 || (file.Read(buffer.data(), static_cast<DWORD>(size), &read) && read == size);
        }
        file.Close();
        // The temporary file is removed whether or not decoding succeeded.
        VLFileSystem::RemoveFile(temp);
    }
    if (!ok)
        buffer.clear();
    return ok;
}

VLString CFileLoader::LoadText(const VLString& path)
{
    std::vector<unsigned char> bytes;
    if (!LoadToMemory(path, bytes))
        return VLString();
    return VLDecodeTextBytes(bytes.data(), bytes.size());
}

bool CFileLoader::LoadToFile(const VLString& path, const VLString& target, int mode,
                             IFileLoaderProgressCallback* progress)
{
    if (path.IsEmpty() || target.IsEmpty())
        return false;
    // Modes 2 and 4 take the same path.
    const bool resume = mode == kResume || mode == kResumeAlso;
    // This load works on a copy of the options, so range, conditional and gzip changes never reach
    // m_options or later loads.
    Options options = m_options;
    VLString folder = VLPath::GetFolder(target);
    if (!folder.IsEmpty())
        VLFileSystem::EnsureDirectory(folder);
    LONGLONG existing = VLFileSystem::GetFileSize(target);
    // kReplace deletes the existing target first. If that fails, nothing is downloaded.
    if (mode == kReplace && existing >= 0) {
        if (!VLFileSystem::RemoveFile(target))
            return false;
        existing = -1;
    }

    LONGLONG resumeFrom = 0;
    FILETIME localTime{};
    bool conditional = false;
    if (resume && existing > 0) {
        // For example, with 1000 bytes on disk: a remote size of 5000 resumes from 1000, 1000
        // means done, 800 reloads the whole resource, and -1 (unknown) tries from 1000.
        LONGLONG remote = QueryRemoteSize(path);
        if (remote == existing)
            return true;  // complete already
        // A target longer than the resource starts over.
        if (remote < 0 || existing < remote) {
            resumeFrom = existing;
            SetOptionIn(options, kRangeOption, VLString::FromInt(existing));
        }
        // The part on disk is decoded data; the rest must come plain too.
        RemoveHeaderLine(options, kGzipLine);
    } else if (mode == kIfModified && existing > 0 && GetWriteTime(target, localTime)) {
        conditional = true;
        // Sends the target's last-write time, so the server can answer 304 when its copy is no
        // newer.
        VLString headers = AppendLine(GetOption(kHeadersOption), L"If-Modified-Since: " + VLFormatHttpDate(localTime));
        SetOptionIn(options, kHeadersOption, headers);
        SetOptionIn(options, kCacheOption, L"1");
    }

    VLUniqueReader reader;
    if (!OpenReader(path, options, reader)) {
        ReleaseReader(reader);
        return false;
    }
    if (conditional) {
        FILETIME modified;
        // Besides a real 304, a response counts as unchanged when its Last-Modified is no later
        // than the local time (to the second), its size equals the target's, and it is not
        // compressed.
        bool notModified = GetStatus() == kStatusNotModified ||
                           (VLParseHttpDate(GetResponseHeader(L"Last-Modified"), modified) &&
                            Seconds(localTime) >= Seconds(modified) && reader.Get()->GetSize() == existing &&
                            !IsCompressed(m_contentEncoding));
        if (notModified) {
            ReleaseReader(reader);
            // The status is set to 304 so callers see the same result in both cases.
            m_statusCode = L"304";
            return false;
        }
    }
    if (GetStatus() == kStatusNotModified) {  // not asked for: nothing to write
        ReleaseReader(reader);
        return false;
    }

    // A resumed request the server answered in full starts the file over.
    const bool append = resumeFrom > 0 && GetStatus() == 206;
    // An earlier copy in mode 3 is replaced only by a complete new one.
    const VLString writeTo = conditional ? VLFileSystem::MakeUniqueFileName(target + L".part") : target;
    // A resumed load keeps its partial data on failure so that a later resume can continue it.
    bool keepPart = resume;
    VLFile file;
    // Appending reopens the existing file and seeks to the end of the kept data; every other case
    // creates or truncates the file.
    bool ok = append ? file.Open(writeTo, false, true, VLFile::kOpenExisting, VLFile::kShareRead) &&
                           file.Seek(resumeFrom, FILE_BEGIN)
                     : file.Open(writeTo, false, true, VLFile::kCreateAlways, VLFile::kShareRead);
    // A file that was appended to does not count as created.
    const bool created = file.IsOpen() && !append;
    if (ok) {
        Destination destination;
        destination.file = &file;
        // The offset only shifts the progress counts; the reader already starts at the range.
        ok = Copy(reader.Get(), path, destination, append ? resumeFrom : 0, progress);
    }
    ReleaseReader(reader);
    file.Close();
    if (ok && IsCompressed(m_contentEncoding)) {
        keepPart = false;  // compressed bytes are no part of the resource
        ok = DecompressFile(writeTo, m_contentEncoding);
    }
    if (!ok) {
        // On failure, a file written here is removed unless it holds a resume's partial data. In
        // mode 3 the removed file is the ".part" one, so the earlier copy stays.
        if (!keepPart && (created || append))
            VLFileSystem::RemoveFile(writeTo);
        return false;
    }
    // In mode 3 the complete ".part" file replaces the target only after the load has succeeded.
    if (writeTo != target && !VLFileSystem::SafeReplaceFile(target, writeTo))
        return false;
    if (mode == kIfModified) {
        FILETIME modified;
        // The server's Last-Modified becomes the file time, so the next mode-3 request compares
        // against it. Without that header the local write time stays.
        if (VLParseHttpDate(GetResponseHeader(L"Last-Modified"), modified))
            SetWriteTime(target, modified);
    }
    return true;
}

LONGLONG CFileLoader::QueryRemoteSize(const VLString& url)
{
    if (!IsInternet(url) || url.FindNoCase(L"file://") == 0)
        return VLFileSystem::GetFileSize(url);
    // A separate loader keeps this HEAD request away from the caller's options, response values
    // and cancel flag.
    CFileLoader loader;
    loader.SetOption(kTypeOption, L"HEAD");
    loader.SetTimeout(20000);
    VLUniqueReader reader;
    // Failing to open the reader gives -1.
    LONGLONG size = loader.OpenReader(url, loader.m_options, reader) ? reader.Get()->GetSize() : -1;
    loader.ReleaseReader(reader);
    return size;
}

void CFileLoader::InstallSizeQuery()
{
    VLFileSystem::SetRemoteSizeQuery(&CFileLoader::QueryRemoteSize);
}
