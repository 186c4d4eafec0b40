#pragma once
// The check-version rule's view of Windows' file versions (CVersionInfo).

#include "PlacementRules.h"
#include "VLHandle.h"
#include "VLString.h"

class CWindowsFileVersions : public IFileVersionSource {
public:
    // Asked once; the answer holds for the placer's life.
    bool Available() override;
    uint64_t Version(const VLString& path) override;

private:
    int m_available = -1;  // -1: not asked yet
    // Keeps "Version.dll" loaded while versions are read, so that each
    // reading does not load and unload it again.
    VLUniqueModule m_module;
};

// "%d.%d.%d" (major, minor, build); empty when it cannot be read.
VLString VLFileVersionText3(const VLString& path);
