#include "BundledMediaDependency.h"

#include "FilePlacer.h"
#include "VLFileSystem.h"
#include "VLLog.h"

bool CInstallBundledMedia::Install()
{
    const VLString& folder = m_context.MediaFolder;
    if (folder.IsEmpty())
        return true;
    IEngineProgress& progress = m_runner.Progress();
    progress.SetProgressRange(0, 100);
    progress.SetProgressPos(0);
    progress.PumpMessages();
    progress.SetStatusText(m_runner.Translate(L"Installing media..."));
    progress.PumpMessages();

    const VLString media = m_context.DestinationFolder + L"Media";
    // The files go into the run's journal: a run that fails later takes
    // them away with the rest. A failed copy (the journal says why) does
    // not end the installation; the failure is logged and forgiven.
    const bool failedBefore = m_context.Journal.HasFailed();
    if (!CFilePlacer(m_context).CopyFolder(kModeCheckVersion, &progress, media, folder, nullptr) && !failedBefore) {
        VLLog::WriteFormat(L"CInstallBundledMedia", L"The media of '%s' were not all copied: %s", folder,
                           m_context.Journal.GetFailure().Text);
        m_context.Journal.ForgiveFailure();
    }

    const VLString playlist = media + L"\\Playlist.mpl";
    if (VLFileSystem::FileExists(playlist) && m_context.Host != nullptr) {
        if (std::unique_ptr<ISettingsSection> properties = m_context.Host->OpenSection(L"Properties", 0))
            properties->SetText(L"Install - Startup Media", playlist, 0);
    }
    return true;
}
