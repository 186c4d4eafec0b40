/*
 * Opens an ftp address through WinINet, first a session and then the transfer handle, and reads
 * from the transfer. Stop may run on another thread, so the transfer handle is only set, closed or
 * fetched under m_fileLock. The session is touched only by Open and Close.
 */
#include "FtpReader.h"
#include "InternetReaders.h"

HINTERNET CFtpReader::CurrentFile()
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    return m_file.Get();
}

void CFtpReader::Stop()
{
    CReaderBase::Stop();
    std::lock_guard<std::mutex> lock(m_fileLock);
    m_file.Reset();
}

void CFtpReader::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        m_file.Reset();
    }
    m_internet.Reset();
}

bool CFtpReader::Open()
{
    // Reopening starts from nothing: any earlier transfer and session are closed first.
    Close();
    m_size = -1;
    if (IsStopped())
        return false;
    m_internet.Reset(::InternetOpenW(L"Velmora Reader/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!m_internet)
        return false;
    if (m_timeout > 0) {
        DWORD ms = m_timeout;
        ::InternetSetOptionW(m_internet.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof(ms));
        ::InternetSetOptionW(m_internet.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms));
        ::InternetSetOptionW(m_internet.Get(), INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof(ms));
    }
    HINTERNET file = ::InternetOpenUrlW(m_internet.Get(), m_address.c_str(), nullptr, 0,
                                        INTERNET_FLAG_RELOAD | INTERNET_FLAG_PASSIVE | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    if (file == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        m_file.Reset(file);
        // The flag is checked under the lock. A Stop that came before the handle was stored could
        // not close it, so it is closed here.
        if (IsStopped()) {
            m_file.Reset();
            return false;
        }
    }
    SetValue(L"Location", m_address);
    DWORD high = 0;
    DWORD low = ::FtpGetFileSize(file, &high);
    // A low part equal to INVALID_FILE_SIZE still counts as a size when no error is set; otherwise
    // m_size stays -1 (unknown). For example, high 1 and low 0 give 4294967296.
    if (low != INVALID_FILE_SIZE || ::GetLastError() == NO_ERROR)
        m_size = (static_cast<LONGLONG>(high) << 32) | low;
    return true;
}

int CFtpReader::Read(void* buffer, int size)
{
    if (IsStopped() || size < 0)
        return -1;
    HINTERNET file = CurrentFile();
    if (file == nullptr)
        return -1;
    DWORD done = 0;
    // A Stop during the call closes the handle and fails it. Data that arrives after Stop is still
    // reported as failure.
    if (!::InternetReadFile(file, buffer, static_cast<DWORD>(size), &done) || IsStopped())
        return -1;
    return static_cast<int>(done);
}

IVLReader* VLNewFtpReader(const wchar_t* address)
{
    return new CFtpReader(address);
}
