#pragma once
// Reads a local file, named by a path or a "file://" address. RANGE_START
// is honoured (StatusCode "206"), so a resumed load of a local file works.

#include "ReaderBase.h"
#include "VLHandle.h"

class CFileReader final : public CReaderBase {
public:
    explicit CFileReader(std::wstring path) : m_path(std::move(path)) {}

    bool Open() override;
    int Read(void* buffer, int size) override;
    void Close() override { m_file.Reset(); }
    LONGLONG GetSize() override { return m_size; }

private:
    std::wstring m_path;
    VLUniqueFile m_file;
    LONGLONG m_size = -1;
};
