#pragma once
// Delivers the decoded bytes of a reader whose data is compressed with a
// content encoding: "gzip" and "x-gzip" (several members one after another
// included), "deflate" (zlib-wrapped, or raw as some servers send it).
// Corrupt or truncated data fails the Read; it never ends quietly short.

#include "ReaderBase.h"

#include <zlib.h>

class CDecodingReader final : public CReaderBase {
public:
    enum class Encoding { Gzip, Deflate };

    // Which encoding a Content-Encoding value names; false for one we
    // cannot decode.
    static bool Recognise(const wchar_t* contentEncoding, Encoding& encoding);

    // Takes source over.
    CDecodingReader(IVLReader* source, Encoding encoding) : m_source(source), m_encoding(encoding) {}

    bool Open() override;
    int Read(void* buffer, int size) override;
    void Close() override;
    void Stop() override;
    LONGLONG GetSize() override { return -1; }
    bool GetValue(const wchar_t* name, IVLTextSink& out) override { return m_source->GetValue(name, out); }

private:
    ~CDecodingReader() override;
    bool StartInflate(bool raw);
    void EndInflate();

    static constexpr int kInputSize = 16384;

    IVLReader* m_source;
    Encoding m_encoding;
    z_stream m_zip{};
    bool m_zipActive = false;
    bool m_raw = false;
    bool m_sourceEnded = false;
    bool m_streamEnded = false;
    bool m_failed = false;
    unsigned char m_input[kInputSize];
    int m_firstInputLength = 0;  // the first chunk, kept for a retry as raw deflate
    int m_chunksRead = 0;
    bool m_anyOutput = false;
};
