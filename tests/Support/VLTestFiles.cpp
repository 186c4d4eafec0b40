/*
 * Small Win32 file helpers for tests: existence and size queries, folder creation, recursive
 * copying, listing and deletion, and whole-file reads and writes. The BMP writer builds on
 * WriteBytes. The recursive functions list a folder with FindFirstFileW on folder + "*", skip "."
 * and "..", and descend into subfolders with a backslash appended, so folder arguments must end
 * with one.
 */
#include "VLTestFiles.h"

namespace vltest {

bool Exists(const std::wstring& path)
{
    // Folders count as existing too.
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

LONGLONG SizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    // Joins the high and low 32-bit halves: high 1 and low 16 give 4294967312.
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void MakeFolders(const std::wstring& path)
{
    // From the fourth character on, so "C:\" itself is never asked for.
    const size_t last = path.rfind(L'\\');
    // For "C:\a\b\f.txt", starting the search at 3 skips the backslash at 2, and the backslashes
    // at 4 and 6 create "C:\a" and then "C:\a\b". Nothing past the last backslash is created, and
    // failures such as an existing folder are ignored.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos && at <= last; at = path.find(L'\\', at + 1))
        ::CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}

bool CopyTree(const std::wstring& from, const std::wstring& to)
{
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((from + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // The copy or recursion runs before "&& ok", so one failure does not stop the rest.
        // CopyFileW with FALSE replaces existing files.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + name + L"\\", to + name + L"\\") && ok;
        else
            ok = ::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE) && ok;
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return ok;
}

void DeleteTree(const std::wstring& folder)
{
    // Only a folder below a drive root: an empty or relative path would
    // empty the current folder (the test's own build folder).
    if (folder.size() < 4 || folder[1] != L':' || folder[2] != L'\\' || folder.back() != L'\\')
        return;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            // Subfolders are emptied and removed first, because RemoveDirectoryW only removes an
            // empty folder; failures are not reported.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(folder + name + L"\\");
            else
                ::DeleteFileW((folder + name).c_str());
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
}

bool WriteBytes(const std::wstring& path, const void* data, size_t size)
{
    // Share mode 0 keeps others from opening the file during the write, and CREATE_ALWAYS empties
    // an existing file.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // One WriteFile of the whole size; a short write counts as a failure.
    bool ok = ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    ::CloseHandle(file);
    return ok;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    return WriteBytes(path, bytes.data(), bytes.size());
}

bool WriteBmp(const std::wstring& path, int width, int height, const std::function<COLORREF(int x, int y)>& pixel)
{
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;  // bottom-up, as most BMP files are
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    file.bfType = 0x4D42;
    // Pixel data follows both headers directly. For 2 × 2 pixels the stride is 8, so bfSize is the
    // offset plus 16 bytes.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride) * height;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    // A bottom-up BMP stores its bottom row first, so rows run from y = height − 1 down to 0.
    for (int row = height - 1; row >= 0; --row) {
        std::string line(static_cast<size_t>(stride), '\0');
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixel(x, row);
            // Each pixel is stored as blue, green, red, and the padding bytes stay zero.
            line[x * 3] = static_cast<char>(GetBValue(c));
            line[x * 3 + 1] = static_cast<char>(GetGValue(c));
            line[x * 3 + 2] = static_cast<char>(GetRValue(c));
        }
        bytes += line;
    }
    return WriteBytes(path, bytes);
}

bool ReadBytes(const std::wstring& path, std::string& bytes, DWORD share)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes.clear();
    char chunk[65536];
    DWORD got = 0;
    // Reads 64 KiB at a time until ReadFile reports zero bytes, which marks the end of the file.
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    ::CloseHandle(file);
    return true;
}

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    return ReadBytes(path, bytes) ? bytes : "<missing>";
}

void ForEachFile(const std::wstring& folder, const std::wstring& relative,
                 const std::function<void(const std::wstring&)>& visit)
{
    WIN32_FIND_DATAW found;
    // relative is added both to the search path and to each reported name, so visit gets paths
    // relative to folder at any depth.
    HANDLE find = ::FindFirstFileW((folder + relative + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ForEachFile(folder, relative + name + L"\\", visit);
        else
            visit(relative + name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

void ListFiles(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& files)
{
    ForEachFile(folder, relative, [&files](const std::wstring& file) { files.push_back(file); });
}

}  // namespace vltest
