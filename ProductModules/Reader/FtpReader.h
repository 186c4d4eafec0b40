#pragma once
// Reads an ftp:// address through WinINet (passive mode, never from the
// cache). Request options other than the timeout do not apply; RANGE_START
// is not honoured, so a resumed load starts over (no StatusCode "206").

#include "ReaderBase.h"
#include "WinInetHandle.h"

#include <mutex>

class CFtpReader final : public CReaderBase {
public:
    explicit CFtpReader(std::wstring address) : m_address(std::move(address)) {}

    bool Open() override;
    int Read(void* buffer, int size) override;
    void Close() override;
    void Stop() override;
    LONGLONG GetSize() override { return m_size; }

private:
    HINTERNET CurrentFile();

    std::wstring m_address;
    VLUniqueWinInet m_internet;
    std::mutex m_fileLock;  // Stop closes the transfer from another thread
    VLUniqueWinInet m_file;
    LONGLONG m_size = -1;
};
