#pragma once
// The registrations an applying CShellRegistration runs right after its
// registry script, in this order: the product's own file extension, MIME
// types and URL protocols, then its default-programs entry. Both only
// register; the product's uninstaller removes them.

class CShellRegistration;

// Windows version codes below this (and non-NT codes from 2000 on) have no
// default-programs control panel.
constexpr int kFirstDefaultProgramsOs = 1008;

void RegisterProductTypes(CShellRegistration& registration);
// `osVersionCode` is the running system's (VLGetOSVersionCode).
void RegisterDefaultPrograms(const CShellRegistration& registration, int osVersionCode);
