#pragma once
// Undoing the product's shell registration: every association handed back
// to what the user had before (the backup values), the registry script's
// entries and the default-programs entry removed.

#include "VLStringArray.h"

class CShellRegistration;
struct CShellIdentity;

// Hands back `types` (the catalogue's supported types; disc names included),
// the product's own extension, MIME types and URL protocols. Only keys that
// exist are visited, so handing back creates no key for a type never seen.
void VLHandBackAssociations(CShellRegistration& registration, const VLStringArray& types);

// Removes what the built-in registry script wrote: the product's own keys
// (its ProgIDs, the launcher's "Applications" entry, the AutoPlay handlers,
// the media-keyboard entry) whole, and each value in a shared key when it
// still holds what the script wrote. The AutoPlay cancel list is shared and
// stays as it is.
void VLRemoveScriptEntries(const CShellRegistration& registration);

// The "Clients\Media\<client name>" key and its "RegisteredApplications" value.
void VLRemoveDefaultPrograms(const CShellIdentity& identity);
