/*
 * Writes shell link files through the Shell Link COM object and builds the product's Start-menu,
 * Quick Launch and desktop shortcuts from a CShortcutJob. Each shortcut goes through
 * VLMakeShortcut, which checks that the target exists and logs any failure. It then calls
 * VLCreateShortcut, which fills the wide link interface, or the ANSI one when the wide object
 * cannot be created, and saves through IPersistFile. COM must already be initialized on the
 * calling thread for CoCreateInstance to succeed.
 */
#include "Shortcut.h"

#include "VLFileSystem.h"
#include "VLLog.h"

#include "VLHandle.h"

#include <objidl.h>
#include <shlobj.h>

#include <memory>

namespace {

// Texts for the ANSI link interface, in the ANSI code page.
struct AnsiText {
    // The ToAnsi result is owned here, and a null result is handed on as an empty text.
    explicit AnsiText(const VLString& text) : m_text(text.ToAnsi()) {}
    const char* Get() const { return m_text ? m_text.get() : ""; }
    std::unique_ptr<char[]> m_text;
};

template <class Link, class Setter>
HRESULT FillAndSave(Link* link, const VLString& linkFile, Setter&& set)
{
    // The setter stops at its first failing step, and that HRESULT is returned without saving, so
    // a half-filled link is never written.
    HRESULT hr = set(link);
    if (FAILED(hr))
        return hr;
    VLComPtr<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, file.PutVoid());
    if (FAILED(hr))
        return hr;
    return file->Save(linkFile, TRUE);
}

}  // namespace

HRESULT VLCreateShortcut(const VLString& linkFile, const VLString& target, const VLString& arguments,
                         const VLString* iconFile)
{
    VLComPtr<IShellLinkW> wide;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, wide.PutVoid());
    // Only a failure to create the wide object falls through to ANSI. A failure while filling or
    // saving the wide link is returned as it is.
    if (SUCCEEDED(hr)) {
        return FillAndSave(wide.Get(), linkFile, [&](IShellLinkW* link) {
            HRESULT r = link->SetPath(target);
            if (SUCCEEDED(r))
                r = link->SetDescription(L"");
            if (SUCCEEDED(r))
                r = link->SetArguments(arguments);
            if (SUCCEEDED(r) && iconFile)
                r = link->SetIconLocation(*iconFile, 0);
            return r;
        });
    }
    VLComPtr<IShellLinkA> ansi;
    hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, ansi.PutVoid());
    if (FAILED(hr))
        return hr;
    return FillAndSave(ansi.Get(), linkFile, [&](IShellLinkA* link) {
        // Each AnsiText temporary lives until the end of its full expression, so its pointer stays
        // valid for the whole call that takes it.
        HRESULT r = link->SetPath(AnsiText(target).Get());
        if (SUCCEEDED(r))
            r = link->SetDescription("");
        if (SUCCEEDED(r))
            r = link->SetArguments(AnsiText(arguments).Get());
        if (SUCCEEDED(r) && iconFile)
            r = link->SetIconLocation(AnsiText(*iconFile).Get(), 0);
        return r;
    });
}

namespace {

VLString Text(const CShortcutJob& job, const wchar_t* text)
{
    return job.Translate ? job.Translate(text) : VLString(text);
}

VLString Art(const CShortcutJob& job, const wchar_t* name)
{
    return job.FindArt ? job.FindArt(name) : VLString();
}

}  // namespace

bool VLMakeShortcut(const VLString& linkFile, const VLString& target, const VLString& arguments,
                    const VLString& iconFile)
{
    if (!VLFileSystem::FileExists(target))
        return false;  // no target, no shortcut
    // An empty icon path becomes null, so the link gets no icon location at all.
    HRESULT hr = VLCreateShortcut(linkFile, target, arguments, iconFile.IsEmpty() ? nullptr : &iconFile);
    if (FAILED(hr)) {
        VLLog::WriteFormat(L"VLMakeShortcut", L"'%s' not written (0x%08x)", linkFile, static_cast<unsigned>(hr));
        return false;
    }
    return true;
}

void VLMakeStartMenuShortcuts(const CShortcutJob& job)
{
    if (job.ProgramsFolder.IsEmpty() || job.StartMenuFolder.IsEmpty())
        return;
    // Shortcuts of an earlier installation of the same product do not survive.
    const VLString menu = job.ProgramsFolder + job.StartMenuFolder + L"\\";
    // The whole folder is deleted, including anything else placed in it, and then recreated before
    // the links are written.
    VLFileSystem::DeleteDirectoryTree(menu);
    VLFileSystem::EnsureDirectory(menu);
    const VLString& d = job.DestinationFolder;
    VLMakeShortcut(menu + job.ProductName + L".lnk", d + job.MainProgram, VLString(), Art(job, L"Application.ico"));
    if (job.MediaServer)
        VLMakeShortcut(menu + Text(job, L"Media Server") + L".lnk", job.LauncherPath, L"/MediaServer",
                       Art(job, L"Server.ico"));
    // The translated "Uninstall " keeps its trailing space before the product name in the link's
    // file name.
    VLMakeShortcut(menu + Text(job, L"Uninstall ") + job.ProductName + L".lnk", d + L"VLMediaUninstall.exe",
                   VLString(), VLString());
    if (job.CdLabeler)
        VLMakeShortcut(menu + Text(job, L"CD Labeler") + L".lnk", d + L"CDLabeler.exe", VLString(), VLString());
    if (job.MediaEditor)
        VLMakeShortcut(menu + Text(job, L"Media Editor") + L".lnk", d + L"Media Editor.exe", VLString(), VLString());
}

void VLMakeQuickLaunchShortcut(const CShortcutJob& job)
{
    if (job.AppDataFolder.IsEmpty())
        return;
    // The folder is created when missing, so the save has a place to write to.
    const VLString folder = job.AppDataFolder + L"Microsoft\\Internet Explorer\\Quick Launch\\";
    VLFileSystem::EnsureDirectory(folder);
    VLMakeShortcut(folder + job.ProductName + L".lnk", job.DestinationFolder + job.MainProgram, VLString(),
                   Art(job, L"application.ico"));
}

void VLMakeDesktopShortcut(const CShortcutJob& job)
{
    // Unlike the other two functions, this one creates no folder. A missing desktop folder makes
    // the save fail, and that failure is only logged.
    if (job.DesktopFolder.IsEmpty())
        return;
    VLMakeShortcut(job.DesktopFolder + job.ProductName + L".lnk", job.DestinationFolder + job.MainProgram,
                   VLString(), Art(job, L"application.ico"));
}
