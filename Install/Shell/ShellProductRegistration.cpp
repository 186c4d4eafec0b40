/*
 * Registers the product with the shell in two parts. RegisterProductTypes has the
 * CShellRegistration register the product's own extension, its MIME types and its protocols,
 * passing true for each. RegisterDefaultPrograms writes a media client key under
 * HKEY_LOCAL_MACHINE with an open command, an icon and a Capabilities key listing the catalogue's
 * extensions with their ProgIDs. It then points RegisteredApplications at that Capabilities key.
 */
#include "ShellProductRegistration.h"

#include <windows.h>

#include "CFileAssociationCatalog.h"
#include "CShellRegistration.h"
#include "VLRegistryKey.h"

void RegisterProductTypes(CShellRegistration& registration)
{
    const CShellIdentity& id = registration.GetIdentity();
    registration.RegisterExtension(registration.GetProductExtension(), true);
    for (int i = 0; i < id.mimeTypes.GetCount(); ++i)
        registration.RegisterMimeType(id.mimeTypes[i], true);
    for (int i = 0; i < id.protocols.GetCount(); ++i)
        registration.RegisterProtocol(id.protocols[i], true, L"/Protocol");
}

void RegisterDefaultPrograms(const CShellRegistration& registration, int osVersionCode)
{
    // For example, a code of 999 or of 2000 returns here without writing anything.
    if (osVersionCode < kFirstDefaultProgramsOs || osVersionCode >= 2000)
        return;
    const CShellIdentity& id = registration.GetIdentity();
    const VLString& name = id.clientName;
    // An empty client name also returns, since the key would be Software\Clients\Media itself.
    if (name.IsEmpty() || name.Find(L'\\') >= 0)
        return;  // would write outside the product's own client key
    const VLString clientPath = VLString(L"Software\\Clients\\Media\\") + name;
    const VLString capabilitiesPath = clientPath + L"\\Capabilities";

    VLRegistryKey client;
    // If the client key cannot be created, its subkeys are skipped, but the RegisteredApplications
    // value below is still written.
    if (client.Create(HKEY_LOCAL_MACHINE, clientPath.GetString()) == ERROR_SUCCESS) {
        client.WriteString(nullptr, name.GetString());
        VLRegistryKey command;
        if (command.Create(client, L"shell\\open\\command") == ERROR_SUCCESS)
            command.WriteString(nullptr, registration.GetMainProgramPath().GetString());
        VLRegistryKey icon;
        if (icon.Create(client, L"DefaultIcon") == ERROR_SUCCESS)
            icon.WriteString(nullptr, id.art.Find(L"Application.ico").GetString());

        VLRegistryKey capabilities;
        if (capabilities.Create(client, L"Capabilities") == ERROR_SUCCESS) {
            capabilities.WriteString(L"ApplicationName", name.GetString());
            capabilities.WriteString(L"ApplicationDescription", name.GetString());
            // Anew each time, so extensions the catalogue no longer lists go.
            (void)capabilities.DeleteKeyTree(L"FileAssociations");
            VLRegistryKey associations;
            if (associations.Create(capabilities, L"FileAssociations") == ERROR_SUCCESS) {
                // Catalogue extensions come without a dot; one is added here, and
                // ProgIdForExtension does not add a second. For example "mpl" maps to ".mpl" and
                // the product's ".Playlist" ProgID.
                VLStringArray extensions = CFileAssociationCatalog::Get().GetSupportedExtensions();
                for (int i = 0; i < extensions.GetCount(); ++i) {
                    VLString extension = VLString(L".") + extensions[i];
                    associations.WriteString(extension.GetString(),
                                             registration.ProgIdForExtension(extension).GetString());
                }
            }
            VLRegistryKey urls;
            (void)urls.Create(capabilities, L"URLAssociations");
            VLRegistryKey mime;
            (void)mime.Create(capabilities, L"MimeAssociations");
        }
    }

    VLRegistryKey registered;
    // The value is named after the client and holds the Capabilities path relative to
    // HKEY_LOCAL_MACHINE.
    if (registered.Create(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications") == ERROR_SUCCESS)
        registered.WriteString(name.GetString(), capabilitiesPath.GetString());
}
