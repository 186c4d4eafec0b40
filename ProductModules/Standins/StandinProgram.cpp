// A stand-in for the product's programs (PackageInstaller.exe, the main
// program, services...). It records its start in the stand-in journal and
// then does what its switches ask, so tests can drive the installer's
// waiting, timeout and capture paths:
//   /Sleep <ms>   wait that long before ending
//   /Exit <code>  end with that exit code (also: environment VL_STANDIN_EXIT_CODE)
//   /Print <text> write the text and a line break to standard output
// Every other argument is only recorded. Copy or rename the program to stand
// in for another one: the journal names the file that ran.
//
// Built as PackageInstaller.exe it also does the package installer's real
// "/RegFileAssociations": the media types chosen on the install wizard's
// association page are associated with the product installed in its folder
// (the exit code and a journal line say how it went), and the real
// "/FinishInstall": the install's deferred file operations are carried out
// (ProductModules/Completion; exit code and journal line likewise). Its
// switches whose value is the rest of the line (a path or name may hold
// spaces) each add a journal line after the start line:
//   /InstallWDMDriver <inf>  reads the driver's .inf through SetupAPI; exit 0,
//                            or 2 when it is missing or cannot be read
//   /RemoveWDMDriver         notes the removal
//   /RegDLL <name>, /UnRegDLL <name>  notes what it registered or unregistered

#include "StandinJournal.h"

#ifdef STANDIN_PACKAGE_INSTALLER
#include "CFinishInstall.h"
#include "RegFileAssociations.h"
#include "VLPath.h"

#include <setupapi.h>
#endif

#include <shellapi.h>
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// The command line after the program name, as it was given.
std::wstring ArgumentText()
{
    const wchar_t* line = ::GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

void WriteOut(const std::wstring& text)
{
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE)
        return;
    int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                          nullptr);
    DWORD written = 0;
    ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

#ifdef STANDIN_PACKAGE_INSTALLER
// True when text is the switch, alone or followed by a space and a value
// (the rest of the line).
bool MatchSwitch(const std::wstring& text, const wchar_t* name, std::wstring& value)
{
    const size_t length = wcslen(name);
    if (text.size() < length || _wcsnicmp(text.c_str(), name, length) != 0)
        return false;
    if (text.size() > length && text[length] != L' ')
        return false;
    value = text.size() > length ? text.substr(length + 1) : std::wstring();
    return true;
}

// What the product's driver install needs first: an .inf that Windows can read.
DWORD InstallWdmDriver(const std::wstring& inf)
{
    if (inf.empty() || ::GetFileAttributesW(inf.c_str()) == INVALID_FILE_ATTRIBUTES) {
        StandinJournalAppend(nullptr, L"InstallWDMDriver: no driver file '" + inf + L"'");
        return 2;
    }
    UINT errorLine = 0;
    HINF handle = ::SetupOpenInfFileW(inf.c_str(), nullptr, INF_STYLE_WIN4, &errorLine);
    if (handle == INVALID_HANDLE_VALUE) {
        StandinJournalAppend(nullptr, L"InstallWDMDriver: '" + inf + L"' is no driver file (line " +
                                          std::to_wstring(errorLine) + L")");
        return 2;
    }
    ::SetupCloseInfFile(handle);
    StandinJournalAppend(nullptr, L"InstallWDMDriver: installed from '" + inf + L"'");
    return 0;
}

// The switches that take the rest of the line; false for any other.
bool RunLineSwitch(const std::wstring& arguments, DWORD& exitCode)
{
    std::wstring value;
    if (MatchSwitch(arguments, L"/InstallWDMDriver", value)) {
        exitCode = InstallWdmDriver(value);
    } else if (MatchSwitch(arguments, L"/RemoveWDMDriver", value)) {
        StandinJournalAppend(nullptr, L"RemoveWDMDriver: removed");
    } else if (MatchSwitch(arguments, L"/RegDLL", value)) {
        StandinJournalAppend(nullptr, L"RegDLL: registered '" + value + L"'");
    } else if (MatchSwitch(arguments, L"/UnRegDLL", value)) {
        StandinJournalAppend(nullptr, L"UnRegDLL: unregistered '" + value + L"'");
    } else {
        return false;
    }
    return true;
}
#endif

int Run()
{
    const std::wstring arguments = ArgumentText();
    StandinJournalAppend(nullptr, arguments);

    DWORD exitCode = 0;
    wchar_t value[64];
    DWORD length = ::GetEnvironmentVariableW(L"VL_STANDIN_EXIT_CODE", value, 64);
    if (length > 0 && length < 64)
        exitCode = static_cast<DWORD>(wcstoul(value, nullptr, 0));

#ifdef STANDIN_PACKAGE_INSTALLER
    if (RunLineSwitch(arguments, exitCode))
        return static_cast<int>(exitCode);
#endif

    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i) {
        bool hasValue = i + 1 < count;
#ifdef STANDIN_PACKAGE_INSTALLER
        const bool associations = _wcsicmp(argv[i], L"/RegFileAssociations") == 0;
        if (associations || _wcsicmp(argv[i], L"/FinishInstall") == 0) {
            wchar_t self[2080] = {};
            DWORD length = ::GetModuleFileNameW(nullptr, self, 2080);
            const VLString folder = VLPath::GetFolder(VLString(self, length < 2080 ? length : 0));
            VLString note;
            exitCode = static_cast<DWORD>(associations ? VLRunRegFileAssociations(folder, note)
                                                       : VLRunFinishInstall(folder, note));
            StandinJournalAppend(nullptr, std::wstring(note.GetString()));
            continue;
        }
#endif
        if (_wcsicmp(argv[i], L"/Sleep") == 0 && hasValue)
            ::Sleep(static_cast<DWORD>(wcstoul(argv[++i], nullptr, 10)));
        else if (_wcsicmp(argv[i], L"/Exit") == 0 && hasValue)
            exitCode = static_cast<DWORD>(wcstoul(argv[++i], nullptr, 0));
        else if (_wcsicmp(argv[i], L"/Print") == 0 && hasValue)
            WriteOut(std::wstring(argv[++i]) + L"\n");
    }
    ::LocalFree(argv);
    return static_cast<int>(exitCode);
}

}  // namespace

#ifdef STANDIN_WINDOWED
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return Run();
}
#else
int wmain()
{
    return Run();
}
#endif
