#pragma once
// The media the package carries (the folder "BundledMedia" of Install.xml
// names): copied into the destination's "Media\"; a "Playlist.mpl" at its
// top becomes the playlist the product starts with ("Install - Startup
// Media" in the settings section "Properties").

#include "DependencyRunner.h"

class CInstallBundledMedia : public IInstallDependency {
public:
    // runner and context must outlive the dependency.
    CInstallBundledMedia(CDependencyRunner& runner, CInstallContext& context) : m_runner(runner), m_context(context) {}

    // True in every case: the installation goes on without the media.
    bool Install() override;
    bool ContinueOnFailure() override { return true; }

private:
    CDependencyRunner& m_runner;
    CInstallContext& m_context;
};
