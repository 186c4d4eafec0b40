#pragma once
// The association page's list: the catalogue's file types in groups (Audio,
// Image, Video, Data, Playlists, Other), each entry checked when one of its
// extensions opens with the installed product now. The list only tests
// associations; its shell registration never applies, so it writes nothing.

#include <functional>
#include <memory>

#include "CShellRegistration.h"
#include "VLStringArray.h"
#include "VLTreeReportCtrl.h"

class CFileAssociationCatalog;

class VLFileAssociationsReportCtrl : public VLTreeReportCtrl {
public:
    using TranslateFn = std::function<VLString(const wchar_t*)>;

    explicit VLFileAssociationsReportCtrl(CShellIdentity identity);

    // Fills the groups from the catalogue: gated lists, supported entries
    // only, sorted; empty groups are left out.
    void Fill(const CFileAssociationCatalog& catalog, const TranslateFn& translate);
    // Checks exactly the entries with an extension among `types`.
    void SelectTypes(const VLStringArray& types);
    // The extensions of every checked entry, each once.
    VLStringArray CollectSelection() const;
    // The extensions of one entry.
    const VLStringArray& GetItemExtensions(int group, int item) const;

private:
    CShellRegistration m_registration;
    // Extensions per item, indexed like the control's groups and items.
    VLArray<VLArray<VLStringArray>> m_extensions;
};
