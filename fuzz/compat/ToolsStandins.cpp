// Stand-ins for the tools module's parts that the language table's source
// names but the fuzzing targets never reach: the message dialog cannot be
// shown here and there is no settings store.

#include "MessageDialog.h"
#include "SettingsStore.h"

int CMessageDialog::Show(HWND, const wchar_t*, const wchar_t*, const wchar_t* const*, int)
{
    return -1;
}

IVLSection* CSettingsStore::OpenSection(const wchar_t*, int)
{
    return nullptr;
}

// Defining OpenSection places the vtable here, which names the rest.
IVLSection* CSettingsStore::OpenRegistryKey(HKEY, const wchar_t*, bool)
{
    return nullptr;
}

bool CSettingsStore::ImportDefaults(const wchar_t*)
{
    return false;
}

IVLSection* CSettingsStore::OpenExistingSection(const wchar_t*, int)
{
    return nullptr;
}

bool CSettingsStore::MoveSection(const wchar_t*, const wchar_t*, int)
{
    return false;
}
