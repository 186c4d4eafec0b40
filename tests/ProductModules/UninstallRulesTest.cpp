// The uninstaller's rules as tables: which folder it may delete, how its
// command line is read (the uninstall entry names it unquoted), and what the
// package installer makes of the association page's selection.
#include "FileAssociationSelection.h"
#include "UninstallCommandLine.h"
#include "UninstallFolderRule.h"
#include "VLTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Joined(const VLStringArray& items)
{
    return vltest::Narrow(std::wstring(items.Join(L"|").GetString()));
}

VLStringArray List(const wchar_t* text)
{
    VLStringArray items;
    if (*text)
        items.Split(text, L"|");
    return items;
}

}  // namespace

TEST(UninstallRules, OnlyTheRecordedProgramFolderMayGo)
{
    using E = EUninstallFolder;
    struct Case {
        const wchar_t* folder;
        const wchar_t* recorded;
        E want;
    } cases[] = {
        {L"C:\\Program Files\\Auralis 22\\", L"C:\\Program Files\\Auralis 22\\", E::kAccepted},
        {L"c:\\program files\\auralis 22", L"C:\\Program Files\\Auralis 22\\", E::kAccepted},
        {L"C:\\Program Files\\Other\\..\\Auralis 22\\", L"C:\\Program Files\\Auralis 22", E::kAccepted},
        {L"\\\\server\\share\\Auralis\\", L"\\\\server\\share\\Auralis\\", E::kAccepted},
        {L"", L"C:\\Program Files\\Auralis 22\\", E::kEmpty},
        {L"   ", L"C:\\Program Files\\Auralis 22\\", E::kEmpty},
        {L"C:", L"C:", E::kDriveRoot},
        {L"C:\\", L"C:\\", E::kDriveRoot},
        {L"C:\\Program Files\\..\\", L"C:\\", E::kDriveRoot},
        {L"\\\\server\\share\\", L"\\\\server\\share\\", E::kDriveRoot},
        {L"\\\\server\\share", L"\\\\server\\share", E::kDriveRoot},
        {L"Auralis 22\\", L"Auralis 22\\", E::kNotAbsolute},
        {L"C:Auralis", L"C:Auralis", E::kNotAbsolute},
        {L"C:\\Program Files\\Auralis 22\\", L"", E::kNotRecorded},
        {L"C:\\Program Files\\Auralis 22\\", L"C:\\Program Files\\Auralis 21\\", E::kNotRecorded},
        {L"C:\\Program Files\\", L"C:\\Program Files\\Auralis 22\\", E::kNotRecorded},
        {L"C:\\Program Files\\Auralis 22\\Skins\\", L"C:\\Program Files\\Auralis 22\\", E::kNotRecorded},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VLCheckUninstallFolder(c.folder, c.recorded), c.want)
            << vltest::Narrow(c.folder) << " recorded " << vltest::Narrow(c.recorded);
    }
}

TEST(UninstallRules, CommandLineKeepsTheProgramPathOutOfTheArguments)
{
    const wchar_t* module = L"C:\\Program Files\\Velmora Group\\Auralis 22\\VLMediaUninstall.exe";
    struct Case {
        const wchar_t* line;
        const wchar_t* want;  // arguments joined by "|"
        bool silent;
    } cases[] = {
        // As the uninstall entry names it: unquoted, spaces and all.
        {L"C:\\Program Files\\Velmora Group\\Auralis 22\\VLMediaUninstall.exe", L"", false},
        {L"c:\\program files\\velmora group\\auralis 22\\vlmediauninstall.exe /S", L"/S", true},
        // The quiet entry: quoted.
        {L"\"C:\\Program Files\\Velmora Group\\Auralis 22\\VLMediaUninstall.exe\" /S", L"/S", true},
        {L"\"C:\\Elsewhere\\VLMediaUninstall.exe\"  /s  \"a b\"", L"/s|a b", true},
        {L"VLMediaUninstall.exe /Silent", L"/Silent", false},
        {L"VLMediaUninstall.exe /S/", L"/S/", false},
    };
    for (const Case& c : cases) {
        VLStringArray arguments = VLUninstallArguments(c.line, module);
        EXPECT_EQ(Joined(arguments), vltest::Narrow(c.want)) << vltest::Narrow(c.line);
        EXPECT_EQ(VLIsSilentUninstall(arguments), c.silent) << vltest::Narrow(c.line);
    }
}

TEST(UninstallRules, SelectionIsAssociatedAndTheRestHandedBack)
{
    struct Case {
        const wchar_t* selection;   // the settings value as the page wrote it
        const wchar_t* associated;  // supported types associated now
        const wchar_t* associate;
        const wchar_t* handBack;
    } cases[] = {
        {L"mp3;wma", L"", L"mp3|wma", L""},
        {L"mp3", L"mp3|wma|cdaudiodisc", L"mp3", L"wma|cdaudiodisc"},
        {L".MP3; ;mp3;;Wma", L"ogg", L"mp3|wma", L"ogg"},
        {L"", L"mp3|ogg", L"", L"mp3|ogg"},
        // A type the catalogue does not list is still associated as chosen;
        // an associated type it does not list is not the selection's business.
        {L"xyz", L"xyz", L"xyz", L""},
    };
    const VLStringArray supported = List(L"mp3|wma|ogg|cdaudiodisc|mp3");
    for (const Case& c : cases) {
        const VLStringArray associated = List(c.associated);
        CAssociationPlan plan =
            VLPlanFileAssociations(VLParseMediaTypes(c.selection), supported,
                                   [&](const VLString& type) { return associated.Contains(type, false); });
        EXPECT_EQ(Joined(plan.associate), vltest::Narrow(c.associate)) << vltest::Narrow(c.selection);
        EXPECT_EQ(Joined(plan.handBack), vltest::Narrow(c.handBack)) << vltest::Narrow(c.selection);
    }
}
