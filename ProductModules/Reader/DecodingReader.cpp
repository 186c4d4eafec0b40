/*
 * Decodes a gzip or deflate body while reading it from a source reader it owns. Recognise maps a
 * Content-Encoding value to an Encoding. Open resets the per-stream state, opens the source and
 * starts zlib with header detection. Each Read fills the caller's buffer with decoded bytes,
 * pulling chunks of the source into m_input as zlib needs them. Close and the destructor end the
 * zlib stream, and the destructor also releases the source.
 */
#include "DecodingReader.h"

#include <cwchar>

bool CDecodingReader::Recognise(const wchar_t* contentEncoding, Encoding& encoding)
{
    // A missing value is not recognised. Matching ignores case, so "GZIP" counts.
    if (contentEncoding == nullptr)
        return false;
    if (_wcsicmp(contentEncoding, L"gzip") == 0 || _wcsicmp(contentEncoding, L"x-gzip") == 0) {
        encoding = Encoding::Gzip;
        return true;
    }
    if (_wcsicmp(contentEncoding, L"deflate") == 0) {
        encoding = Encoding::Deflate;
        return true;
    }
    return false;
}

CDecodingReader::~CDecodingReader()
{
    EndInflate();
    // The source is owned and released here.
    m_source->Release();
}

void CDecodingReader::Stop()
{
    CReaderBase::Stop();
    m_source->Stop();
}

void CDecodingReader::Close()
{
    EndInflate();
    m_source->Close();
}

void CDecodingReader::EndInflate()
{
    // The flag makes a repeated call harmless, so Close, StartInflate and the destructor can each
    // call it.
    if (m_zipActive)
        inflateEnd(&m_zip);
    m_zipActive = false;
}

bool CDecodingReader::StartInflate(bool raw)
{
    EndInflate();
    // Zeroing leaves zalloc, zfree and opaque null, so zlib uses its default allocator.
    m_zip = z_stream{};
    // 15 + 32: a gzip or zlib header, told apart by zlib; -15: no header.
    int windowBits = raw ? -15 : 15 + 32;
    m_zipActive = inflateInit2(&m_zip, windowBits) == Z_OK;
    m_raw = raw;
    return m_zipActive;
}

bool CDecodingReader::Open()
{
    // Every flag is cleared, so a reader can be opened again after Close.
    m_sourceEnded = m_streamEnded = m_failed = m_anyOutput = false;
    m_firstInputLength = 0;
    m_chunksRead = 0;
    return !IsStopped() && m_source->Open() && StartInflate(false);
}

int CDecodingReader::Read(void* buffer, int size)
{
    // m_failed sticks: after one error, every later Read returns -1 until Open runs again.
    if (IsStopped() || m_failed || !m_zipActive || size < 0)
        return -1;
    m_zip.next_out = static_cast<Bytef*>(buffer);
    m_zip.avail_out = static_cast<uInt>(size);
    // Loops until zlib writes at least one byte or the stream ends, so a return of 0 means the
    // end. A size of 0 skips the loop and returns 0.
    while (m_zip.avail_out == static_cast<uInt>(size) && size > 0) {
        if (m_zip.avail_in == 0 && !m_sourceEnded) {
            int got = m_source->Read(m_input, kInputSize);
            if (got < 0) {
                m_failed = true;
                return -1;
            }
            if (got == 0) {
                m_sourceEnded = true;
            } else {
                // The first chunk's length is remembered for the raw retry below, which reuses the
                // bytes still in m_input.
                if (++m_chunksRead == 1)
                    m_firstInputLength = got;
                m_zip.next_in = m_input;
                m_zip.avail_in = static_cast<uInt>(got);
            }
        }
        if (m_streamEnded) {
            if (m_zip.avail_in == 0 && m_sourceEnded)
                break;  // the whole stream decoded: the end
            // The stream has ended and the buffer is empty, but the source may have more: read
            // again before deciding.
            if (m_zip.avail_in == 0)
                continue;
            // More data after the end: the next gzip member; anything else is not ours.
            if (m_encoding != Encoding::Gzip || inflateReset(&m_zip) != Z_OK) {
                m_failed = true;
                return -1;
            }
            // After inflateReset, the following gzip member is decoded into the same buffer.
            m_streamEnded = false;
        }
        if (m_zip.avail_in == 0 && m_sourceEnded) {
            m_failed = true;  // the data stops inside the stream: truncated
            return -1;
        }
        // Z_BUF_ERROR only means no progress this round; the loop then fetches more input.
        int rc = inflate(&m_zip, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            m_streamEnded = true;
        } else if (rc == Z_DATA_ERROR && m_encoding == Encoding::Deflate && !m_raw && !m_anyOutput &&
                   m_chunksRead == 1 && m_zip.avail_out == static_cast<uInt>(size)) {
            // "deflate" without its zlib header: decode the same bytes raw.
            int length = m_firstInputLength;
            // Reached only while nothing has been output and exactly one chunk has been read, so
            // m_input still holds all the input seen so far.
            if (!StartInflate(true)) {
                m_failed = true;
                return -1;
            }
            m_firstInputLength = length;
            m_zip.next_in = m_input;
            m_zip.avail_in = static_cast<uInt>(length);
            m_zip.next_out = static_cast<Bytef*>(buffer);
            m_zip.avail_out = static_cast<uInt>(size);
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            m_failed = true;
            return -1;
        }
    }
    // The bytes written by this call: for example, size 4096 with 1000 of avail_out left gives
    // 3096.
    int produced = size - static_cast<int>(m_zip.avail_out);
    if (produced > 0)
        m_anyOutput = true;
    return produced;
}
