// A stand-in for the vendor's DirectX setup, "d3dx943.exe", which the
// installer runs without arguments when the system folder lacks
// "d3dx9_43.dll". It records its start in the stand-in journal and, as the
// real setup does, puts the library into the system folder: a small module
// it carries as resource 1, written only when the folder lacks it, so that
// a second install finds it and runs nothing. A second journal line says
// what it did: "placed <path>", "kept <path>" or "failed <path> (error n)".
// Exit code 0, or 1 when the library could not be placed.

#include "StandinJournal.h"

#include <windows.h>

#include <string>

namespace {

// The command line after the program name.
std::wstring ArgumentText()
{
    const wchar_t* line = ::GetCommandLineW();
    const wchar_t end = *line == L'"' ? L'"' : L' ';
    if (*line == L'"')
        ++line;
    while (*line && *line != end)
        ++line;
    if (*line == L'"')
        ++line;
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

// Writes resource 1 into path; the Windows error on failure.
DWORD WritePayload(const std::wstring& path)
{
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found ? ::LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = found ? ::SizeofResource(nullptr, found) : 0;
    if (!bytes || size == 0)
        return ERROR_RESOURCE_DATA_NOT_FOUND;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bytes, size, &written, nullptr) && written == size;
    const DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
    ::CloseHandle(file);
    if (!ok)
        ::DeleteFileW(path.c_str());
    return error;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    StandinJournalAppend(nullptr, ArgumentText());

    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    const std::wstring path = std::wstring(folder, length < MAX_PATH ? length : 0) + L"\\d3dx9_43.dll";
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        StandinJournalAppend(nullptr, L"kept " + path);
        return 0;
    }
    const DWORD error = WritePayload(path);
    if (error != ERROR_SUCCESS) {
        StandinJournalAppend(nullptr, L"failed " + path + L" (error " + std::to_wstring(error) + L")");
        return 1;
    }
    StandinJournalAppend(nullptr, L"placed " + path);
    return 0;
}
