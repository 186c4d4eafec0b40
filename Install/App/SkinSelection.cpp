/*
 * Picks and loads the skin that draws the installer's windows. SelectSkin reads the user's skin
 * folder through UserSkinFolder and builds the package's skins folder with PackageSkinFolder.
 * ChooseSkinFolder then prefers the package's copy of the user's skin over the configured name,
 * and the result goes to the tools module's loader. IsUsableSkinFolder is the one test of a
 * folder: it reads main.xml and checks the root, the version, the style and a MAINFRAME child.
 */
#include "SkinSelection.h"

#include "VLLog.h"
#include "VLPath.h"
#include "VLStringArray.h"
#include "VLToolsHost.h"
#include "VLXmlDocument.h"

#include <cmath>

namespace {

// Skins of the product's 3.x skin format: main.xml says "3.0", but tools
// write it as "3.01" or "2.99" too, so the version is compared with a margin,
// on the 32-bit float the product itself keeps it in.
bool IsSkinFormatVersion(const VLString& version)
{
    // Example: "3.01" becomes about 3.0099999 as a float, less than 0.01 from 3.0, so it passes;
    // "3.02" is 0.02 away and fails.
    const float value = static_cast<float>(version.ToDouble());
    return std::fabs(static_cast<double>(value) - 3.0) < 0.01;
}

}  // namespace

bool IsUsableSkinFolder(const VLString& folder, const VLString& styles)
{
    const VLString base = VLPath::AddTrailingBackslash(folder);
    // An empty folder stays empty here and is refused before any file is read.
    if (base.IsEmpty())
        return false;
    VLXmlDocument main;
    if (!main.Load(base + L"main.xml"))
        return false;
    main.ResetPos();
    if (!main.FindElem(L"QBMS"))
        return false;

    // No pieces means the list is empty; a single empty entry then lets only an empty style match.
    VLStringArray accepted;
    if (accepted.Split(styles, L";") == 0)
        accepted.Add(L"");
    const VLString style = main.GetAttrib(L"style");
    const VLString version = main.GetAttrib(L"version");
    // The version is tested first, then the style without case, then the MAINFRAME child under the
    // root.
    return IsSkinFormatVersion(version) && accepted.Contains(style, false) && main.FindChildElem(L"MAINFRAME", true);
}

bool IsUsableSkinFolder(const VLToolsHost& tools, const VLString& folder)
{
    return IsUsableSkinFolder(folder, tools.GetConfigText(kSkinStylesPath));
}

VLString UserSkinFolder(const VLToolsHost& tools)
{
    const VLString settingName = tools.GetConfigText(kSkinSettingNamePath, kSkinSettingNameDefault);
    const VLSettingsSection properties = tools.OpenExistingSection(L"Properties", kVLScopeUser);
    const VLString folder = VLPath::AddTrailingBackslash(properties.GetText(settingName));
    return IsUsableSkinFolder(tools, folder) ? folder : VLString();
}

VLString PackageSkinFolder(const VLString& installerFolder)
{
    VLString folder = installerFolder;
    for (const wchar_t* piece : {L"Quenbox", L"Skins", L"Standard View"})
        folder = VLPath::AddTrailingBackslash(folder) + piece + L"\\";
    return folder;
}

VLString ChooseSkinFolder(const VLString& packageSkinFolder, const VLString& configuredName, const VLString& userFolder,
                          const VLString& styles)
{
    VLString name = configuredName;
    VLStringArray pieces;
    pieces.Split(userFolder, L"\\");
    if (pieces.GetCount() > 0 && pieces[pieces.GetCount() - 1].IsEmpty())
        pieces.RemoveAt(pieces.GetCount() - 1);
    // A value without a folder of its own ("Noir\") is a name, not a folder
    // the user chose, and is not looked for in the package.
    if (pieces.GetCount() >= 2) {
        const VLString userName = pieces[pieces.GetCount() - 1];
        if (IsUsableSkinFolder(packageSkinFolder + userName, styles))
            name = userName;
    }
    return packageSkinFolder + name;
}

bool SelectSkin(const VLToolsHost& tools, const VLString& installerFolder)
{
    IVLSkin* skin = tools.GetSkin();
    if (skin == nullptr) {
        VLLog::Write(L"SelectSkin", L"The tools module offers no skin service");
        return false;
    }
    // The title-bar image is named before the skin loads, with frame 0.
    skin->SetTitlebarImage(kTitlebarIconImage, 0);
    const VLString userFolder = UserSkinFolder(tools);
    const VLString folder = ChooseSkinFolder(PackageSkinFolder(installerFolder), tools.GetConfigText(kSkinNamePath),
                                             userFolder, tools.GetConfigText(kSkinStylesPath));
    const bool loaded = tools.LoadSkin(folder);
    VLLog::WriteFormat(L"SelectSkin", L"User's skin \"%s\"; skin folder \"%s\": %s", userFolder, folder,
                       loaded ? L"loaded" : L"no skin (the system's look)");
    return loaded;
}
