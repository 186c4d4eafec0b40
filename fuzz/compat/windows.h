/*
 * Declares the Windows types, constants, structures and functions that the reader code names,
 * giving each the width it has on Windows, so that code written for Windows compiles unchanged on
 * a 64-bit Unix target. The functions have C linkage, and the file handles they return all refer
 * to the in-memory table. Lock types are built on pthread mutexes, and handle types are opaque
 * pointers.
 */
#pragma once
// The part of the Windows API the readers use, for the native fuzzing build
// only (clang, -fshort-wchar, so wchar_t is 16-bit as on Windows). The
// functions are defined in Standins.cpp; declarations that are only named by
// owner types and never called have no definition.

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <cwctype>

// On Linux, clang's wchar_t is 4 bytes by default. Code here reinterprets WCHAR strings as
// char16_t, and that only lines up when both are 2 bytes.
static_assert(sizeof(wchar_t) == 2, "the fuzzing build needs -fshort-wchar");

#define WINAPI
#define CALLBACK
#define STDMETHODCALLTYPE

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// DWORD and LONG are fixed at 32 bits rather than long, because long is 64 bits on LP64 targets
// and would change the layout of structures and the results of shifts.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint32_t UINT32;
// Pointer-wide, so a handle or predefined key can be stored in it and cast back without losing
// bits.
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef ULONG_PTR UINT_PTR;
typedef ULONG_PTR SIZE_T;
// Signed, so FAILED can test only the sign bit: 0x80004005 cast to HRESULT is negative and fails,
// while S_OK (0) succeeds.
typedef LONG HRESULT;
typedef wchar_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* LPBOOL;
typedef DWORD* LPDWORD;
typedef void* HANDLE;
// Each handle kind is a pointer to its own incomplete struct, so passing an HWND where an HKEY is
// expected does not compile, and none of them can be dereferenced.
typedef struct HKEY__* HKEY;
typedef struct HINSTANCE__* HMODULE;
typedef HMODULE HINSTANCE;
typedef struct HWND__* HWND;
typedef void* HGDIOBJ;
typedef struct HICON__* HICON;
typedef struct SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef struct HBITMAP__* HBITMAP;
typedef DWORD COLORREF;
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// All bits set, which is distinct from nullptr. CreateFileW's result is compared against this
// value rather than against null.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
#define MAX_PATH 260

#define S_OK 0
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_HANDLE_EOF 38L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_DATA 13L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_NOT_FOUND 1168L

// These are fixed pointer values that stand for the predefined keys, not addresses of objects.
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_DWORD 4

#define CP_ACP 0
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x08
#define WC_ERR_INVALID_CHARS 0x80

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define FILE_SHARE_DELETE 0x4
// Dispositions are plain values compared exactly, unlike the GENERIC_ and FILE_SHARE_ bit flags,
// which are combined with |.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define FILE_ATTRIBUTE_NORMAL 0x80
#define FILE_ATTRIBUTE_DIRECTORY 0x10
// All 32 bits are set, so testing FILE_ATTRIBUTE_DIRECTORY on this value also gives true. Compare
// a result against it before testing any bit.
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define COINIT_APARTMENTTHREADED 0x2
#define PAGE_READONLY 0x02
#define FILE_MAP_READ 0x0004

// The anonymous struct overlays QuadPart with the low half first. On a little-endian target,
// QuadPart 0x100000002 reads as LowPart 2 and HighPart 1.
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
} LARGE_INTEGER;

typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;

// A count of 100-ns ticks since 1601 split into two halves; rebuild it as (high << 32) | low. One
// second is 10,000,000 ticks.
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef struct _WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    // The name is held inline as at most MAX_PATH wide characters, terminator included.
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA;
// Standard is the only information level declared.
typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard } GET_FILEEX_INFO_LEVELS;

// GDI: no device-independent bitmaps, icons or masks are made here.
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;
typedef struct tagRGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD;
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // A one-element trailing array, as on Windows. Colour tables longer than one entry live past
    // the end of the struct in the caller's allocation.
    RGBQUAD bmiColors[1];
} BITMAPINFO;
typedef struct _ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
} ICONINFO;
typedef void* HDC;
#define BI_RGB 0
#define DIB_RGB_COLORS 0
// Each argument is cut to a byte before shifting. RGB(0x11, 0x22, 0x33) is 0x00332211, and
// RGB(256, 0, 0) is 0.
#define RGB(r, g, b) \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))

// Locks: a recursive pthread mutex, and a plain one for the slim lock.
typedef pthread_mutex_t CRITICAL_SECTION;
// A CRITICAL_SECTION is the mutex itself, with no static initializer, so InitializeCriticalSection
// must run before the first Enter.
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
// The struct wrapper lets SRWLOCK_INIT brace-initialize a static lock. The mutex is the default
// non-recursive kind, so a thread must not acquire it twice.
typedef struct {
    pthread_mutex_t mutex;
} SRWLOCK;
#define SRWLOCK_INIT {PTHREAD_MUTEX_INITIALIZER}

extern "C" {
// C linkage keeps these names unmangled, so they link against the definitions whatever file they
// appear in.
DWORD GetLastError();
void SetLastError(DWORD error);

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int outLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int outLength,
                        LPCSTR defaultChar, LPBOOL usedDefault);
LPWSTR CharLowerW(LPWSTR text);
LPWSTR CharUpperW(LPWSTR text);

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void AcquireSRWLockExclusive(SRWLOCK* lock);
void ReleaseSRWLockExclusive(SRWLOCK* lock);

HRESULT CoCreateGuid(GUID* guid);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
// The length is counted in wide characters, not bytes.
int StringFromGUID2(const GUID& guid, LPWSTR out, int length);

// Files and folders: an in-memory table (see Standins.h); mapped views are exact-size
// heap copies, so a read past the end is a heap overflow.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// The size is reported through LARGE_INTEGER, so files over 4 GiB need no separate high-half out
// parameter.
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD want, LPDWORD read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, void* overlapped);
DWORD GetFileAttributesW(LPCWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
BOOL CloseHandle(HANDLE handle);
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, LPCWSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HICON CreateIconIndirect(ICONINFO* info);
BOOL GdiFlush();
BOOL DeleteObject(HGDIOBJ object);

// Times: the Gregorian calendar from 1601, as Windows converts it.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// A small number per thread, as unique as Windows' thread ids.
DWORD GetCurrentThreadId();
// Compares without case (see CharLowerW).
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);
// Attributes of the in-memory files and folders; their times are all zero
// and setting them is accepted and forgotten.
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information);
// The times are accepted and not stored, so a later GetFileAttributesExW still reports zero times.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* access, const FILETIME* write);

// The INI reader over the in-memory files (see Standins.cpp).
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR out, DWORD size,
                               LPCWSTR path);

// Listings find nothing here: no target lists a folder.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* found);
// With listings finding nothing, a loop over FindNextFileW is never entered, because
// FindFirstFileW already yields no entry.
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* found);
BOOL FindClose(HANDLE find);
LONG RegCloseKey(HKEY key);
BOOL FreeLibrary(HMODULE module);

// Named by owner types only.
BOOL DestroyIcon(HICON icon);
}
