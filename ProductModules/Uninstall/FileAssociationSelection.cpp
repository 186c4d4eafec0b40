/*
 * Turns a stored selection of media types into a plan and carries it out through
 * CShellRegistration. The selected types are associated with the product, and supported types that
 * are unselected but still associated are handed back. Planning only consults a caller-supplied
 * callback, so it can be decided apart from applying it. The disc names skip extension
 * registration and go through the registration's disc handler, both when asking whether a type is
 * associated and when setting or handing it back.
 */
#include "FileAssociationSelection.h"

#include "CShellRegistration.h"
#include "VLRegistryKey.h"

const wchar_t kSelectedMediaTypesSection[] = L"Properties";
const wchar_t kSelectedMediaTypesValue[] = L"File Associations - Selected Media Types";

VLStringArray VLParseMediaTypes(const VLString& text)
{
    VLStringArray parts;
    parts.Split(text, L";", true);
    VLStringArray types;
    // For example, "..MP3 ; mp3" yields "mp3" once: blanks are trimmed, every leading dot is
    // dropped and the text is lower-cased before the duplicate check.
    for (int i = 0; i < parts.GetCount(); ++i) {
        VLString type = parts[i];
        type.Trim();
        type.TrimLeft(L".");
        type.MakeLower();
        if (!type.IsEmpty() && !types.Contains(type, false))
            types.Add(type);
    }
    return types;
}

bool VLIsDiscType(const VLString& name)
{
    return name.EqualsNoCase(L"cdaudiodisc") || name.EqualsNoCase(L"dvdvideodisc") || name.EqualsNoCase(L"bluraydisc");
}

CAssociationPlan VLPlanFileAssociations(const VLStringArray& selected, const VLStringArray& supported,
                                        const std::function<bool(const VLString&)>& isAssociated)
{
    CAssociationPlan plan;
    // Repeated selections are dropped, keeping the first occurrence in its original order.
    for (int i = 0; i < selected.GetCount(); ++i) {
        if (!plan.associate.Contains(selected[i], false))
            plan.associate.Add(selected[i]);
    }
    for (int i = 0; i < supported.GetCount(); ++i) {
        const VLString& type = supported[i];
        // The callback is asked only about supported types that are neither selected nor already
        // queued. With an empty callback nothing is handed back. Example: selected {mp3},
        // supported {mp3, wma, ogg}, only wma associated gives associate {mp3}, handBack {wma}.
        if (plan.associate.Contains(type, false) || plan.handBack.Contains(type, false))
            continue;
        if (isAssociated && isAssociated(type))
            plan.handBack.Add(type);
    }
    return plan;
}

bool VLIsTypeAssociated(CShellRegistration& registration, const VLString& type)
{
    if (VLIsDiscType(type)) {
        // Only asks: without an install flag the handler writes nothing.
        bool own = false;
        // A null install flag makes this call a query. It counts as associated only when the call
        // succeeds and reports the handler as the product's own.
        return registration.SetDiscHandler(type, nullptr, &own) && own;
    }
    return registration.IsAssociated(type);
}

bool VLSetTypeAssociation(CShellRegistration& registration, const VLString& type, bool install)
{
    if (!VLIsDiscType(type))
        return registration.RegisterExtension(type, install);
    if (!install) {
        // Handing back a command that is not the product's would overwrite
        // another program's with the (empty) backup.
        bool own = false;
        if (!registration.SetDiscHandler(type, nullptr, &own))
            return false;
        if (!own)
            return true;
    }
    return registration.SetDiscHandler(type, &install, nullptr);
}

bool VLApplyAssociationPlan(CShellRegistration& registration, const CAssociationPlan& plan)
{
    // &= keeps applying the remaining types after one is refused, so every type is attempted.
    bool ok = true;
    for (int i = 0; i < plan.associate.GetCount(); ++i)
        ok &= VLSetTypeAssociation(registration, plan.associate[i], true);
    for (int i = 0; i < plan.handBack.GetCount(); ++i)
        ok &= VLSetTypeAssociation(registration, plan.handBack[i], false);
    return ok;
}
