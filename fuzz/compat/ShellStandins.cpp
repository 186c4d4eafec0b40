// Stand-ins for what the file association catalogue's source names besides
// the document: the tools module, the registry and the resource lookup. The
// fuzzing targets read without a tools module, so none of these is reached;
// each answers as if nothing were there.

#include "CArtFileLookup.h"
#include "VLRegistryKey.h"
#include "VLToolsHost.h"

VLString CArtFileLookup::FindResourceFile(const VLString&) const
{
    return VLString();
}

LONG VLRegistryKey::Open(HKEY, const wchar_t*, REGSAM)
{
    return ERROR_FILE_NOT_FOUND;
}

void VLRegistryKey::Close() {}

bool VLRegistryKey::ReadDword(const wchar_t*, DWORD&) const
{
    return false;
}

int VLSettingsSection::GetInt(const wchar_t*, int defaultValue) const
{
    return defaultValue;
}

VLStringArray VLSettingsSection::ListSections() const
{
    return VLStringArray();
}

VLString VLToolsHost::GetConfigText(const wchar_t*, const wchar_t* defaultValue) const
{
    return defaultValue ? VLString(defaultValue) : VLString();
}

bool VLToolsHost::HasFeature(int) const
{
    return false;
}

VLSettingsSection VLToolsHost::OpenExistingSection(const wchar_t*, int) const
{
    return VLSettingsSection();
}

VLString VLToolsHost::Translate(const wchar_t* text) const
{
    return VLString(text);
}
