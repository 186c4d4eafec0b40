/*
 * Builds the grouped list of file types and keeps each item's extensions beside the control in
 * m_extensions, so checks can be set and read by extension. Fill rebuilds the control and that
 * table together, SelectTypes checks items from a list of extensions, and CollectSelection turns
 * the checked items back into extensions.
 */
#include "VLFileAssociationsReportCtrl.h"

#include <utility>

#include "CFileAssociationCatalog.h"

namespace {

// One group of the list: its untranslated name and the catalogue list it is drawn from.
struct GroupSource {
    const wchar_t* name;
    int list;
};
// The media capability gates are the catalogue's own (GetList, gated).
const GroupSource kGroups[] = {
    {L"Audio", CFileAssociationCatalog::kAudio},        {L"Image", CFileAssociationCatalog::kImage},
    {L"Video", CFileAssociationCatalog::kVideo},        {L"Data", CFileAssociationCatalog::kData},
    {L"Playlists", CFileAssociationCatalog::kPlaylist}, {L"Other", CFileAssociationCatalog::kUnknown},
};

}  // namespace

VLFileAssociationsReportCtrl::VLFileAssociationsReportCtrl(CShellIdentity identity)
    : m_registration(std::move(identity))
{
}

void VLFileAssociationsReportCtrl::Fill(const CFileAssociationCatalog& catalog, const TranslateFn& translate)
{
    // The control and the extension table are cleared together so their indices keep matching.
    Clear();
    m_extensions.RemoveAll();
    VLStringArray supported = catalog.GetSupportedEntries();
    for (const GroupSource& source : kGroups) {
        VLStringArray entries = catalog.GetList(source.list, true);
        // Walked backwards so that RemoveAt does not shift entries that are still to be tested.
        for (int i = entries.GetCount() - 1; i >= 0; --i) {
            if (!supported.Contains(entries[i].GetString(), false))
                entries.RemoveAt(i);
        }
        if (entries.GetCount() == 0)
            continue;
        entries.Sort(1);
        // A group is added only once entries remain, so group indices stay equal to the rows of
        // m_extensions.
        int group = AddGroup(translate(source.name));
        VLArray<VLStringArray> groupExtensions;
        for (int i = 0; i < entries.GetCount(); ++i) {
            VLStringArray extensions = CFileAssociationCatalog::ParseEntryExtensions(entries[i]);
            bool associated = false;
            // An entry counts as associated when any one of its extensions is; the loop stops at
            // the first match.
            for (int j = 0; j < extensions.GetCount() && !associated; ++j)
                associated = m_registration.IsAssociated(extensions[j]);
            AddItem(group, entries[i], associated);
            groupExtensions.Add(extensions);
        }
        m_extensions.Add(groupExtensions);
    }
}

void VLFileAssociationsReportCtrl::SelectTypes(const VLStringArray& types)
{
    for (int group = 0; group < GetGroupCount(); ++group) {
        for (int item = 0; item < GetItemCount(group); ++item) {
            const VLStringArray& extensions = GetItemExtensions(group, item);
            bool wanted = false;
            for (int i = 0; i < extensions.GetCount() && !wanted; ++i)
                wanted = types.Contains(extensions[i].GetString(), false);
            // Items without a match are unchecked, so checks from an earlier state do not survive.
            SetItemChecked(group, item, wanted);
        }
    }
}

VLStringArray VLFileAssociationsReportCtrl::CollectSelection() const
{
    VLStringArray selection;
    for (int group = 0; group < GetGroupCount(); ++group) {
        for (int item = 0; item < GetItemCount(group); ++item) {
            if (!IsItemChecked(group, item))
                continue;
            const VLStringArray& extensions = GetItemExtensions(group, item);
            for (int i = 0; i < extensions.GetCount(); ++i)
                selection.Add(extensions[i]);
        }
    }
    // An extension shared by two checked entries is returned only once.
    selection.RemoveDuplicates();
    return selection;
}

const VLStringArray& VLFileAssociationsReportCtrl::GetItemExtensions(int group, int item) const
{
    static const VLStringArray kNone;
    // Indices out of range get an empty static array instead of an out-of-bounds read.
    if (group < 0 || group >= m_extensions.GetCount() || item < 0 || item >= m_extensions[group].GetCount())
        return kNone;
    return m_extensions[group][item];
}
