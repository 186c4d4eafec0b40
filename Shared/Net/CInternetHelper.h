#pragma once
// Downloads an address into a file (by default a temporary file of the
// calling thread) with one CFileLoader, and tells why a download failed.

#include "CFileLoader.h"
#include "IFileLoaderProgressCallback.h"
#include "VLHandle.h"

#include <atomic>

class CInternetHelper : public IFileLoaderProgressCallback {
public:
    // Download's results.
    enum Result {
        kDownloaded = 0,
        kFailed = -1,     // failed while a network is there, or cancelled after the data arrived
        kCancelled = -2,  // failed after a cancel
        kNoNetwork = -3,  // failed and IsNetworkAlive reports no network
    };

    CInternetHelper();
    CInternetHelper(const CInternetHelper&) = delete;
    CInternetHelper& operator=(const CInternetHelper&) = delete;
    virtual ~CInternetHelper() = default;

    // Loads url into file (mode as CFileLoader::LoadToFile). An empty file
    // means TemporaryFileName(); on kDownloaded file names what was loaded.
    // A download still running on this object is stopped first.
    int Download(const VLString& url, VLString& file, int mode = CFileLoader::kReplace);
    // Signals the cancel event and cancels the running load; false when it
    // was signalled already.
    bool Cancel();
    // Receives the loader's progress.
    void SetProgressCallback(IFileLoaderProgressCallback* progress) { m_progress = progress; }
    CFileLoader& GetLoader() { return m_loader; }

    // "<temporary folder>VL Download (<thread id>).dat": threads never share one.
    static VLString TemporaryFileName();

    void OnFileLoaderProgress(const VLString& text, int percent) override;

private:
    CFileLoader m_loader;
    VLUniqueHandleObj m_cancelEvent;
    std::atomic<bool> m_busy{false};
    IFileLoaderProgressCallback* m_progress = nullptr;
};
