#pragma once
// What the wizard and its pages work with: the tools module's host (texts,
// product names and features, values by path, boxes, settings sections and
// registry keys), the installer folder and the art-file lookup. One object
// per wizard; it does not own the module. With no module (null) every query
// answers its default, boxes answer OK / No, and sections cannot be opened.

#include <functional>

#include "VLToolsHost.h"

class CWizardServices : public VLToolsHost {
public:
    // `tools` may be null; `installerFolder` ends with a backslash.
    CWizardServices(IVLTools* tools, const VLString& installerFolder);

    IVLTools* GetTools() const { return Tools(); }
    const VLString& GetInstallerFolder() const { return m_installerFolder; }

    // Full path of an art file ("Application.ico"), empty when none is found.
    // Start-up may give the product's art-file lookup; without one the
    // installer folder and its "Quenbox\" folder are searched.
    using ArtFileLookup = std::function<VLString(const VLString& name)>;
    void SetArtFileLookup(ArtFileLookup lookup) { m_artLookup = std::move(lookup); }
    VLString FindArtFile(const VLString& name) const;

private:
    VLString m_installerFolder;
    ArtFileLookup m_artLookup;
};
