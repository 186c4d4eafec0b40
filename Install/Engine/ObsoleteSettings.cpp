/*
 * Cleans the product's settings store by running a fixed table of changes in order; each entry
 * names a scope, an action, a section path and, depending on the action, a target or a list of
 * names. VLRemoveObsoleteSettings walks Changes() and hands every entry to Apply. Apply either
 * moves a whole section through the tools host, or opens the existing section and removes
 * sub-sections or values from it. HoldsOnlyStackUpdated reopens each candidate sub-section by its
 * full path to inspect it. Entries are independent: a missing section or a failed step affects
 * only its own entry.
 */
#include "ObsoleteSettings.h"

#include "VLLog.h"

#include <vector>

namespace {

enum class EChange {
    Invalid = 0,
    MoveSection,                 // Section with everything below it to Target
    RemoveSections,              // the sub-sections Names of Section
    RemoveSectionsWithPrefix,    // sub-sections of Section whose name begins with Names[0], without case
    RemoveStackUpdatedSections,  // sub-sections of Section holding only the value "Stack Updated"
    RemoveValues,                // the values Names of Section
};

// One table entry. Target is read only by MoveSection. Names lists the sub-sections or values to
// remove; RemoveSectionsWithPrefix reads Names[0] only, so that entry needs at least one name.
struct CChange {
    int Scope;
    EChange Action;
    const wchar_t* Section;
    const wchar_t* Target;
    std::vector<const wchar_t*> Names;
};

const std::vector<CChange>& Changes()
{
    // Built once on the first call and returned by reference; the entry order is the order in
    // which Apply runs them. An empty Section means the root of the scope.
    static const std::vector<CChange> kChanges = {
        {kVLScopeUser, EChange::MoveSection, L"PluginsRemoteControl", L"Plugins\\RemoteControl", {}},
        {kVLScopeUser, EChange::MoveSection, L"Handheld", L"Portable Devices\\Conversion", {}},
        {kVLScopeMachine, EChange::RemoveSections, L"Plugins", nullptr, {L"Theater ViewNews", L"Theater ViewWeather"}},
        {kVLScopeMachine,
         EChange::RemoveSections,
         L"Plugins\\Interface",
         nullptr,
         {L"UPnP Server", L"Library Server", L"last.fm"}},
        {kVLScopeUser, EChange::RemoveSections, L"Plugins\\Interface", nullptr, {L"UPnP Server", L"last.fm"}},
        {kVLScopeUser, EChange::RemoveSectionsWithPrefix, L"", nullptr, {L"UPnP Server"}},
        {kVLScopeUser, EChange::RemoveStackUpdatedSections, L"Library Specific", nullptr, {}},
        {kVLScopeUser,
         EChange::RemoveValues,
         L"Properties",
         nullptr,
         {L"Install - Start Version", L"Install - Create Start Menu", L"EPG - MC2XML Executable",
          L"STBChannel - MC2XML Executable", L"Rename From Info - Base Path", L"Rename From Info - Use Filename Rule",
          L"Rename From Info - Use Directory Rule", L"Rename From Info - Use Find & Replace",
          L"Rename From Info - Smart Multi-Artist Handling", L"Rename From Info - Find",
          L"Rename From Info - Replace"}},
        {kVLScopeMachine, EChange::RemoveValues, L"Plugins", nullptr, {L"Velmora Labs Main Encoders"}},
        {kVLScopeMachine,
         EChange::RemoveValues,
         L"Plugins\\System",
         nullptr,
         {L"Velmora Labs Main DSPs", L"Velmora Labs Main Encoders", L"Velmora Labs Main Outputs",
          L"Velmora Labs Main Remote Controls"}},
    };
    return kChanges;
}

// A section whose only content is the marker value: removing it loses
// nothing else (a sub-section below it would go with it).
bool HoldsOnlyStackUpdated(const VLToolsHost& tools, const VLString& path, int scope)
{
    VLSettingsSection section = tools.OpenExistingSection(path, scope);
    VLStringArray values;
    section.ListValues(values);
    return values.GetCount() == 1 && values[0] == L"Stack Updated" && section.ListSections().GetCount() == 0;
}

void Apply(const VLToolsHost& tools, const CChange& change)
{
    // A move works on paths, not on an opened section, so it returns before the open below; a
    // failed move is only logged.
    if (change.Action == EChange::MoveSection) {
        if (!tools.MoveSection(change.Section, change.Target, change.Scope))
            VLLog::WriteFormat(L"VLRemoveObsoleteSettings", L"\"%s\" not moved to \"%s\"", change.Section,
                               change.Target);
        return;
    }
    // Opened without creating: a missing section has nothing to remove.
    VLSettingsSection section = tools.OpenExistingSection(change.Section, change.Scope);
    if (!section.IsOpen())
        return;
    // Full path of a child below Section, needed because HoldsOnlyStackUpdated opens from the
    // scope's root: Section "Library Specific" with child "A" gives "Library Specific\A", while an
    // empty Section gives just "A" without a leading backslash.
    const VLString prefix = change.Section[0] != 0 ? VLString(change.Section) + L"\\" : VLString();
    switch (change.Action) {
    case EChange::RemoveSections:
        for (const wchar_t* name : change.Names)
            section.RemoveSection(name);
        break;
    case EChange::RemoveSectionsWithPrefix: {
        // The names are copied into an array first, so removing a sub-section inside the loop does
        // not change what the loop walks.
        const VLStringArray names = section.ListSections();
        for (int i = 0; i < names.GetCount(); ++i)
            if (names[i].StartsWith(change.Names[0], false))
                section.RemoveSection(names[i]);
        break;
    }
    case EChange::RemoveStackUpdatedSections: {
        const VLStringArray names = section.ListSections();
        for (int i = 0; i < names.GetCount(); ++i)
            if (HoldsOnlyStackUpdated(tools, prefix + names[i], change.Scope))
                section.RemoveSection(names[i]);
        break;
    }
    case EChange::RemoveValues:
        for (const wchar_t* name : change.Names)
            section.RemoveValue(name);
        break;
    // Invalid does nothing here, and neither does MoveSection, which already returned above.
    default:
        break;
    }
}

}  // namespace

void VLRemoveObsoleteSettings(const VLToolsHost& tools)
{
    for (const CChange& change : Changes())
        Apply(tools, change);
}
