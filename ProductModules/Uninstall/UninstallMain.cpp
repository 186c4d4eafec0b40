// VLMediaUninstall.exe: the product's uninstaller, installed in the program
// folder. "/S" removes the product without a question or a message.
#include "CProductUninstall.h"
#include "UninstallCommandLine.h"
#include "VLFolders.h"
#include "VLHandle.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLToolsHost.h"
#include "VLUserMessage.h"

#include <windows.h>

namespace {

VLString ModulePath()
{
    wchar_t buffer[VLPath::kPathBufferSize] = {};
    DWORD length = ::GetModuleFileNameW(nullptr, buffer, VLPath::kPathBufferSize);
    // A length that fills the whole buffer means the path was cut, so an empty string is returned
    // instead of a truncated path.
    return length < VLPath::kPathBufferSize ? VLString(buffer, static_cast<int>(length)) : VLString();
}

// Every return from wWinMain goes through here, so the log's last line always names the exit code.
int Finish(int code)
{
    // Deployment tools read only the exit code; the log's last line says it too.
    VLLog::WriteFormat(L"Uninstall", L"Uninstall finished: %s (exit code %d)", VLUninstallExitText(code), code);
    VLLog::Close();
    return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    const VLString programPath = ModulePath();
    // The silent flag is known before anything can show a message; the module path keeps an
    // unquoted program path from being read as arguments.
    const bool silent = VLIsSilentUninstall(VLUninstallArguments(::GetCommandLineW(), programPath));
    VLUserMessage::SetUnattended(silent);
    // Lives for the whole run on this thread, because shell-link removal needs COM initialised.
    VLComInit com;  // shell links

    VLToolsHost& tools = VLToolsHost::Get();
    // The tools module is loaded from the uninstaller's own folder, which is the installed program
    // folder.
    const bool loaded = tools.Load(VLPath::GetFolder(programPath));
    VLString error;
    // LoadProduct runs only when the module loaded, so `error` stays empty when the module failed.
    const bool product = loaded && tools.LoadProduct(L"", error);
    VLLog::SetProductName(product ? (tools.GetProductName(1) + L" Uninstall").GetString() : L"Uninstall");
    VLLog::WriteFormat(L"Uninstall", L"Started: %s%s", programPath, silent ? L" (silent)" : L"");
    if (!product) {
        VLLog::WriteFormat(L"Uninstall",
                           loaded ? L"The product information did not load: %s"
                                  : L"The tools module did not load from the program folder%s",
                           error);
        if (!silent)
            VLUserMessage::Show(L"Critical Error", L"The uninstaller cannot start: its program files are damaged.",
                                MB_OK | MB_ICONERROR);
        // Each exit path unloads the host with this instance before the log is closed.
        tools.Unload(instance);
        return Finish(kUninstallFailed);
    }

    CUninstallPlaces places;
    places.programPath = programPath;
    places.programsFolder = VLFolders::GetCommonProgramsFolder();
    places.desktopFolder = VLFolders::GetCommonDesktopFolder();
    places.appDataFolder = VLFolders::GetAppDataFolder();
    places.tempFolder = VLFolders::GetTempFolder();
    // The exit code from CProductUninstall is passed through unchanged; `silent` decides whether
    // it may ask or report anything.
    int code = CProductUninstall(tools, places, instance).Run(silent);
    tools.Unload(instance);
    return Finish(code);
}
