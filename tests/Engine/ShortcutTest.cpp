// Shell links written and read back through the shell's own link object.
#include "EngineTestSupport.h"
#include "Shortcut.h"
#include "VLHandle.h"

#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(Shortcut, WritesTargetArgumentsAndIcon)
{
    VLComInit com;
    ASSERT_TRUE(com.Succeeded());
    VLString folder = ScratchFolder();
    VLString link = folder + L"Auralis 22.lnk";
    VLString target = L"C:\\Program Files\\Auralis 22\\Nuvicore.exe";
    VLString icon = L"C:\\Program Files\\Auralis 22\\Data\\Default Art\\Application.ico";
    ASSERT_EQ(VLCreateShortcut(link, target, L"/MediaServer", &icon), S_OK);

    VLComPtr<IShellLinkW> shell;
    ASSERT_EQ(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell.PutVoid()),
              S_OK);
    VLComPtr<IPersistFile> file;
    ASSERT_EQ(shell->QueryInterface(IID_IPersistFile, file.PutVoid()), S_OK);
    ASSERT_EQ(file->Load(link, STGM_READ), S_OK);
    wchar_t buffer[MAX_PATH] = {};
    ASSERT_EQ(shell->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH), S_OK);
    EXPECT_STREQ(buffer, target);
    ASSERT_EQ(shell->GetArguments(buffer, MAX_PATH), S_OK);
    EXPECT_STREQ(buffer, L"/MediaServer");
    int index = -1;
    ASSERT_EQ(shell->GetIconLocation(buffer, MAX_PATH, &index), S_OK);
    EXPECT_STREQ(buffer, icon);
    EXPECT_EQ(index, 0);

    // No icon and no arguments; a folder that does not exist fails.
    EXPECT_EQ(VLCreateShortcut(folder + L"Plain.lnk", target, VLString(), nullptr), S_OK);
    EXPECT_NE(VLCreateShortcut(folder + L"Missing\\Plain.lnk", target, VLString(), nullptr), S_OK);
}

namespace {

// The target a link file points at; empty when it cannot be read.
std::wstring LinkTarget(const VLString& link, std::wstring* arguments = nullptr)
{
    VLComPtr<IShellLinkW> shell;
    VLComPtr<IPersistFile> file;
    if (::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell.PutVoid()) != S_OK ||
        shell->QueryInterface(IID_IPersistFile, file.PutVoid()) != S_OK || file->Load(link, STGM_READ) != S_OK)
        return L"";
    wchar_t buffer[MAX_PATH] = {};
    shell->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
    std::wstring target = buffer;
    if (arguments && shell->GetArguments(buffer, MAX_PATH) == S_OK)
        *arguments = buffer;
    return target;
}

}  // namespace

// The Start-menu folder is emptied of an earlier installation's shortcuts and
// filled anew; each shortcut needs its target and, where it has one, its
// feature; desktop and Quick Launch point at the main program.
TEST(Shortcut, ProductShortcutsInTheirFolders)
{
    VLComInit com;
    ASSERT_TRUE(com.Succeeded());
    VLString root = ScratchFolder();
    CShortcutJob job;
    job.DestinationFolder = root + L"Installed\\";
    job.ProgramsFolder = root + L"Programs\\";
    job.DesktopFolder = root + L"Desktop\\";
    job.AppDataFolder = root + L"AppData\\";
    job.ProductName = L"Auralis 22";
    job.MainProgram = L"Auralis.exe";
    job.StartMenuFolder = L"Auralis 22";
    job.LauncherPath = job.DestinationFolder + L"Auralis Launcher.exe";
    job.MediaServer = false;  // no feature 104: no "Media Server" although the launcher exists
    job.CdLabeler = true;     // feature 24, but no CDLabeler.exe: no shortcut
    job.MediaEditor = true;
    job.Translate = [](const VLString& text) { return VLString(L"[") + text + L"]"; };
    for (const wchar_t* file : {L"Auralis.exe", L"Auralis Launcher.exe", L"VLMediaUninstall.exe", L"Media Editor.exe"})
        WriteTextFile(job.DestinationFolder + file, "program");
    const VLString menu = job.ProgramsFolder + L"Auralis 22\\";
    WriteTextFile(menu + L"Stale.lnk", "from an earlier installation");

    VLMakeStartMenuShortcuts(job);
    std::vector<std::wstring> links;
    WIN32_FIND_DATAW found;
    VLUniqueFind find(::FindFirstFileW(menu + L"*.lnk", &found));
    ASSERT_TRUE(find.IsValid());
    do {
        links.push_back(found.cFileName);
    } while (::FindNextFileW(find.Get(), &found));
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<std::wstring>{L"Auralis 22.lnk", L"[Media Editor].lnk", L"[Uninstall ]Auralis 22.lnk"}));
    EXPECT_EQ(LinkTarget(menu + L"Auralis 22.lnk"), Str(job.DestinationFolder + L"Auralis.exe"));
    EXPECT_EQ(LinkTarget(menu + L"[Uninstall ]Auralis 22.lnk"), Str(job.DestinationFolder + L"VLMediaUninstall.exe"));

    job.MediaServer = true;
    VLMakeStartMenuShortcuts(job);
    std::wstring arguments;
    EXPECT_EQ(LinkTarget(menu + L"[Media Server].lnk", &arguments), Str(job.LauncherPath));
    EXPECT_EQ(arguments, L"/MediaServer");

    ::CreateDirectoryW(job.DesktopFolder, nullptr);  // the desktop is there; Quick Launch is made when missing
    VLMakeDesktopShortcut(job);
    VLMakeQuickLaunchShortcut(job);
    EXPECT_EQ(LinkTarget(job.DesktopFolder + L"Auralis 22.lnk"), Str(job.DestinationFolder + L"Auralis.exe"));
    EXPECT_EQ(LinkTarget(job.AppDataFolder + L"Microsoft\\Internet Explorer\\Quick Launch\\Auralis 22.lnk"),
              Str(job.DestinationFolder + L"Auralis.exe"));

    // Without its target a shortcut is left out.
    ::DeleteFileW(job.DestinationFolder + L"Auralis.exe");
    ::DeleteFileW(job.DesktopFolder + L"Auralis 22.lnk");
    VLMakeDesktopShortcut(job);
    EXPECT_EQ(::GetFileAttributesW(job.DesktopFolder + L"Auralis 22.lnk"), INVALID_FILE_ATTRIBUTES);
}
