#pragma once
// The copy page's first step: the dependencies the product needs before its
// own files go in (the DirectX components, the media the package carries).
// The runner lives as long as the page; it reports through the page (its
// progress sink: header, status, bar, cancel state, pump) and keeps the
// cancelled flag the page's cancel sets and the text of the last download
// failure. A setup file that the package lacks is downloaded from the
// address of product-information text 15; only that download may be
// cancelled.

#include "EngineContext.h"
#include "VLString.h"

#include <memory>

class CDependencyRunner;

// One installable dependency; lives for one RunDependency call.
class IInstallDependency {
public:
    virtual ~IInstallDependency() = default;
    // True when done or not needed.
    virtual bool Install() = 0;
    // Whether the installation may go on when Install returned false.
    virtual bool ContinueOnFailure() = 0;
};

class CDependencyRunner {
public:
    // The block the download reads and writes at a time.
    static constexpr int kChunkBytes = 4096;

    // progress (the page) must outlive the runner.
    explicit CDependencyRunner(IEngineProgress& progress) : m_progress(progress) {}
    CDependencyRunner(const CDependencyRunner&) = delete;
    CDependencyRunner& operator=(const CDependencyRunner&) = delete;

    // The page's cancel: ends a running download before its next chunk.
    // Never cleared once set.
    void SetCancelled() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }
    // Why the last download failed (translated); kept, and logged, never shown.
    const VLString& GetLastError() const { return m_lastError; }

    // Step 0: the header, then, unless the context says NoDependencies or
    // Portable, the DirectX components (product feature 182) and the media.
    // True when the chain may go on; false after a cancelled download or a
    // dependency whose failure stops the installation.
    bool InstallDependencies(CInstallContext& context);
    // Installs one dependency and destroys it. False when the cancelled flag
    // is set, or when it failed and may not be continued without.
    bool RunDependency(std::unique_ptr<IInstallDependency> dependency);

    // The path of the setup file: the first support folder that holds it,
    // else the file downloaded from text 15 into the first support folder.
    // Empty when it is neither there nor downloadable.
    VLString LocateSetupFile(const VLString& fileName, const VLString& displayName);
    // Downloads address into target in chunks through the product's reader
    // module, with progress 0..100. False, with the last error set and no
    // target file left behind, when the reader is missing, the server
    // refuses, the file cannot be written, the size is unknown or 0, the
    // transfer breaks, or the user cancels.
    bool DownloadSetupFile(const VLString& address, const VLString& target);
    // Locates the setup file and runs it visibly, waiting with the window
    // messages flowing. False only when the file is not found; what the
    // program does is its own business.
    bool RunSetupProgram(const VLString& fileName, const VLString& arguments, const VLString& displayName);

    IEngineProgress& Progress() { return m_progress; }
    // The context of the running step (null outside InstallDependencies).
    CInstallContext* Context() { return m_context; }
    VLString Translate(const wchar_t* text) const;

private:
    // Keeps text as the last error and logs it.
    void Fail(const VLString& text);

    IEngineProgress& m_progress;
    CInstallContext* m_context = nullptr;
    bool m_cancelled = false;
    VLString m_lastError;
};
