#pragma once
// The user's choice of media types, as the association page leaves it in the
// settings value "File Associations - Selected Media Types", carried out by
// the product's package installer ("/RegFileAssociations"): exactly the
// chosen types open with the product, and the catalogue's other types that
// still do are handed back, so unticking a type on a reinstall removes it.

#include "VLString.h"
#include "VLStringArray.h"

#include <functional>

class CShellRegistration;
class VLToolsHost;

// The settings value and its section (user scope).
extern const wchar_t kSelectedMediaTypesSection[];  // "Properties"
extern const wchar_t kSelectedMediaTypesValue[];    // "File Associations - Selected Media Types"

// What a selection changes: extensions without dots, each once.
struct CAssociationPlan {
    VLStringArray associate;  // the selection, in its order
    VLStringArray handBack;   // supported, not selected, and associated now
};

// "mp3;.WMA; ;mp3" gives mp3, wma: dots and blanks dropped, lower case, each once.
VLStringArray VLParseMediaTypes(const VLString& text);

// The disc names ("cdaudiodisc", "dvdvideodisc", "bluraydisc") are not file
// extensions; they go through the shell registration's disc handler.
bool VLIsDiscType(const VLString& name);

// Decides the change without touching the machine; `isAssociated` answers
// for a supported type that is not selected.
CAssociationPlan VLPlanFileAssociations(const VLStringArray& selected, const VLStringArray& supported,
                                        const std::function<bool(const VLString&)>& isAssociated);

// Whether the type opens with this product now (disc types through their play command).
bool VLIsTypeAssociated(CShellRegistration& registration, const VLString& type);
// Associates (install) or hands back one type. False when the registration
// refused it (an empty name, ".dat", a disc type without a launcher).
bool VLSetTypeAssociation(CShellRegistration& registration, const VLString& type, bool install);

// Carries out the plan; false when any type was refused (the others are still done).
bool VLApplyAssociationPlan(CShellRegistration& registration, const CAssociationPlan& plan);
