#pragma once
// Which skin the installer's windows are drawn with (start-up step 10). The
// package carries its skins in "Quenbox\Skins\Standard View\<name>\"; when
// the user of an installed copy chose a skin the package also carries, the
// installer takes the package's copy of it, so it looks as the product
// does; otherwise it takes the skin the configuration names. Nothing here
// shows a message: every failure falls back silently.

#include "VLString.h"

class VLToolsHost;

// Configuration values by path, and their defaults.
constexpr const wchar_t* kSkinNamePath = L"/*/General/MegaSkin";            // default empty
constexpr const wchar_t* kSkinSettingNamePath = L"/*/General/MegaSkinKey";  // default below
constexpr const wchar_t* kSkinSettingNameDefault = L"Standard View Skin";
constexpr const wchar_t* kSkinStylesPath = L"/*/General/MegaSkinStyles";  // default empty
// The image the skin service shows in title bars, and its frame.
constexpr const wchar_t* kTitlebarIconImage = L"Titlebar Icon";

// A folder whose "main.xml" has the root "QBMS" with a "version" within 0.01
// of 3.0 (compared as a 32-bit float), a "style" equal (without case) to one
// of the ";"-separated `styles` (an empty list accepts only an empty or
// missing style) and a child "MAINFRAME".
bool IsUsableSkinFolder(const VLString& folder, const VLString& styles);
// The same with the configured styles.
bool IsUsableSkinFolder(const VLToolsHost& tools, const VLString& folder);

// The folder of the skin the user chose in the product (the "Properties"
// setting the configuration names), with one trailing backslash, when it
// is usable; else empty.
VLString UserSkinFolder(const VLToolsHost& tools);

// The installer folder followed by "Quenbox\Skins\Standard View\".
VLString PackageSkinFolder(const VLString& installerFolder);

// The folder to load: the package's copy of the user's skin (the last
// folder name of `userFolder`) when it is usable, else the configured name;
// both below `packageSkinFolder`. An empty name gives the package skin
// folder itself (with its trailing backslash), a name gives no trailing
// backslash. The configured name is not tested.
VLString ChooseSkinFolder(const VLString& packageSkinFolder, const VLString& configuredName, const VLString& userFolder,
                          const VLString& styles);

// The start-up step: when the tools module offers its skin service, names
// its title-bar image, chooses the folder and has the service load it.
// True when a skin was loaded.
bool SelectSkin(const VLToolsHost& tools, const VLString& installerFolder);
