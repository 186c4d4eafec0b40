#pragma once
// The deferred operations of "Installer\Finalize" as values: which value
// asks for what, and the order the completion program carries them out in.
// Decided here without touching the machine, so the rules are checked as
// tables.

#include "VLString.h"
#include "VLStringArray.h"

#include <vector>

enum class EFinalizeKind : int {
    Invalid = 0,  // a value of the section that asks for nothing this program knows
    Delete,       // "Delete File (n)" = "target|_DELETEFILE": delete the target
    Install,      // "Install File (n)" = "target|staged": move the staged copy over the target
    Package,      // "Install File (n)" = "|staged": install the staged package
    Register,     // "Register File (n)" = "target|_REGISTERFILE": register the target
};

struct CFinalizeOperation {
    VLString ValueName;
    EFinalizeKind Kind = EFinalizeKind::Invalid;
    int Number = -1;  // the n of the value's name
    VLString Target;  // empty for a package
    VLString Staged;  // the staged copy or package
};

// Reads one value of the section by its name and entry. Invalid when the
// name is none of the three with a number, or the entry does not fit it
// (no "|", the wrong mark, an empty staged path, a deletion or registration
// without a target).
CFinalizeOperation VLParseFinalizeValue(const VLString& name, const VLString& entry);

// The order of the work: deletions first (what the install made obsolete
// goes before anything new arrives), then installs and packages, then
// registrations (a file is registered once it is in place); each name by
// its number, which is the order the install recorded them in. Invalid
// values come last.
void VLOrderFinalizeOperations(std::vector<CFinalizeOperation>& operations);

const wchar_t* VLFinalizeKindName(EFinalizeKind kind);
