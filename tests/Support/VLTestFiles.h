#pragma once
// Scratch files and folders for tests: plain Win32 calls, so a fixture does
// not depend on the file services it may be testing. Folder arguments end
// with a backslash.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vltest {

bool Exists(const std::wstring& path);
// -1 when the file is not there.
LONGLONG SizeOf(const std::wstring& path);
// Creates every folder on the way to `path` (all before its last backslash).
void MakeFolders(const std::wstring& path);
// Copies the folder `from` into `to`, recursively. False when `from` cannot
// be listed or a file could not be copied; the rest is copied all the same.
bool CopyTree(const std::wstring& from, const std::wstring& to);
// Deletes a folder below a drive root ("X:\...\") with everything in it;
// anything else (empty, relative, a drive root) is refused.
void DeleteTree(const std::wstring& folder);

// Writes bytes to a file, replacing it; false unless every byte was written.
bool WriteBytes(const std::wstring& path, const void* data, size_t size);
bool WriteBytes(const std::wstring& path, const std::string& bytes);
// The same for text the test already holds as bytes (ASCII or UTF-8).
inline bool WriteText(const std::wstring& path, const std::string& text)
{
    return WriteBytes(path, text);
}
// A 24-bit BMP picture of width x height whose pixel (x, y), top row 0, has
// the colour pixel(x, y) (a COLORREF); false unless it was written.
bool WriteBmp(const std::wstring& path, int width, int height, const std::function<COLORREF(int x, int y)>& pixel);

// The whole file into `bytes`; false when it cannot be opened. `share` as
// CreateFileW's: FILE_SHARE_WRITE also reads a file a program still writes.
bool ReadBytes(const std::wstring& path, std::string& bytes, DWORD share = FILE_SHARE_READ);
// The whole file; "<missing>" when it cannot be opened, so an expected empty
// file is not mistaken for an absent one.
std::string ReadBytes(const std::wstring& path);

// Calls `visit` with the path, relative to `folder`, of every file below
// `folder` + `relative`.
void ForEachFile(const std::wstring& folder, const std::wstring& relative,
                 const std::function<void(const std::wstring&)>& visit);
// Appends those relative paths to `files`.
void ListFiles(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& files);

}  // namespace vltest
