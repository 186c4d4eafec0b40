#include "CInternetHelper.h"

#include "VLFileSystem.h"
#include "VLFolders.h"
#include "VLPath.h"

#include <sensapi.h>

CInternetHelper::CInternetHelper() : m_cancelEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    m_loader.SetDisplayName(L"Velmora Download");
    m_loader.SetTimeout(20000);
}

VLString CInternetHelper::TemporaryFileName()
{
    return VLString::Format(L"%sVL Download (%u).dat", VLFolders::GetTempFolder(), ::GetCurrentThreadId());
}

bool CInternetHelper::Cancel()
{
    if (m_cancelEvent && ::WaitForSingleObject(m_cancelEvent.Get(), 0) == WAIT_OBJECT_0)
        return false;
    if (m_cancelEvent)
        ::SetEvent(m_cancelEvent.Get());
    m_loader.Cancel();
    return true;
}

void CInternetHelper::OnFileLoaderProgress(const VLString& text, int percent)
{
    if (m_progress != nullptr)
        m_progress->OnFileLoaderProgress(text, percent);
}

int CInternetHelper::Download(const VLString& url, VLString& file, int mode)
{
    // A download still running on this object stops first; then this one
    // takes the object.
    bool expected = false;
    while (!m_busy.compare_exchange_weak(expected, true)) {
        expected = false;
        m_loader.Cancel();
        ::Sleep(10);
    }
    m_loader.ClearCancel();
    if (m_cancelEvent)
        ::ResetEvent(m_cancelEvent.Get());

    VLString target = file;
    if (target.IsEmpty()) {
        target = TemporaryFileName();
        VLFileSystem::EnsureDirectory(VLPath::GetFolder(target));
        if (mode == CFileLoader::kReplace)
            VLFileSystem::RemoveFile(target);
    }
    bool loaded = m_loader.LoadToFile(url, target, mode, this);
    const bool cancelled = m_loader.IsCancelled();
    int result;
    if (loaded) {
        result = cancelled ? kFailed : kDownloaded;
        if (!cancelled)
            file = target;
    } else if (cancelled) {
        result = kCancelled;
    } else {
        DWORD flags = 0;
        result = ::IsNetworkAlive(&flags) ? kFailed : kNoNetwork;
    }
    m_busy.store(false);
    return result;
}
