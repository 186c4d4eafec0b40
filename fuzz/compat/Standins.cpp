// Portable stand-ins for the Windows functions the readers call, for the
// native fuzzing build. wchar_t is 16-bit here, so glibc's wide-character
// functions (made for 32-bit wchar_t) must never be linked: the ones the
// readers use are defined below and take precedence over the C library's.

#include "Standins.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {
// Thread-local, so each thread sees only the errors it set itself; it starts at 0.
thread_local DWORD t_lastError = 0;

// Folds only ASCII A-Z and 0xC0-0xDE (excluding 0xD7) by adding 32, so 0xC9 becomes 0xE9; every
// other value is returned unchanged.
wchar_t Lower(wchar_t c)
{
    if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return wchar_t(c + 32);
    return c;
}

// Mirrors Lower but excludes 0xF7. 0xFF has its uppercase outside Latin-1, at U+0178, which is why
// it is handled separately.
wchar_t Upper(wchar_t c)
{
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return wchar_t(c - 32);
    if (c == 0xFF)
        return wchar_t(0x178);
    return c;
}

// The old DOS code page (437), bytes 0x80 to 0xFF.
const wchar_t kDos437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Returns the code point and advances, or -1 for an invalid sequence (which
// skips one byte).
long DecodeUtf8(const unsigned char*& p, const unsigned char* end)
{
    unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra;
    long cp, min;
    // Each lead range sets the number of continuation bytes and the smallest code point that
    // length may encode. Lead bytes 0xC0, 0xC1, 0xF5-0xFF and stray continuation bytes return -1
    // at once.
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    // A sequence cut off by the end of input is invalid; only the lead byte has been consumed.
    if (end - p < extra)
        return -1;
    for (int i = 0; i < extra; ++i) {
        // Returning here leaves p just after the lead byte, so the bad continuation byte is
        // decoded again on the next call.
        if ((p[i] & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 gives 0, below 0x800), surrogates (ED A0 80 gives 0xD800)
    // and values above the Unicode range (F4 90 80 80 gives 0x110000).
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    p += extra;
    return cp;
}
}  // namespace

extern "C" {

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

// --- 16-bit wide-character functions -------------------------------------

size_t wcslen(const wchar_t* s)
{
    // Counts 16-bit units up to the terminating NUL.
    const wchar_t* p = s;
    while (*p)
        ++p;
    return static_cast<size_t>(p - s);
}

// Never reads past max units, even when there is no NUL.
size_t wcsnlen(const wchar_t* s, size_t max)
{
    size_t n = 0;
    while (n < max && s[n])
        ++n;
    return n;
}

// Returns only -1, 0 or 1, computed from the first differing unit.
int wcscmp(const wchar_t* a, const wchar_t* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return (*a > *b) - (*a < *b);
}

// Stops at the first difference or at a NUL both strings share; n of 0 returns 0.
int wcsncmp(const wchar_t* a, const wchar_t* b, size_t n)
{
    for (; n; --n, ++a, ++b) {
        if (*a != *b)
            return (*a > *b) - (*a < *b);
        if (!*a)
            break;
    }
    return 0;
}

// As in C, searching for 0 finds the terminator.
wchar_t* wcschr(const wchar_t* s, wchar_t c)
{
    for (;; ++s) {
        if (*s == c)
            return const_cast<wchar_t*>(s);
        if (!*s)
            return nullptr;
    }
}

// Keeps the last match seen; searching for 0 returns the terminator.
wchar_t* wcsrchr(const wchar_t* s, wchar_t c)
{
    const wchar_t* found = nullptr;
    for (;; ++s) {
        if (*s == c)
            found = s;
        if (!*s)
            return const_cast<wchar_t*>(found);
    }
}

// Tries every start position, which is quadratic. An empty find matches at s itself, including
// when s is empty.
wchar_t* wcsstr(const wchar_t* s, const wchar_t* find)
{
    const size_t n = wcslen(find);
    for (; *s; ++s) {
        if (wcsncmp(s, find, n) == 0)
            return const_cast<wchar_t*>(s);
    }
    return n ? nullptr : const_cast<wchar_t*>(s);
}

// Copies the terminator as well and returns the original destination.
wchar_t* wcscpy(wchar_t* to, const wchar_t* from)
{
    wchar_t* out = to;
    while ((*to++ = *from++) != 0) {
    }
    return out;
}

// Pads with zeros up to n. If from has n or more units, no terminator is written.
wchar_t* wcsncpy(wchar_t* to, const wchar_t* from, size_t n)
{
    size_t i = 0;
    for (; i < n && from[i]; ++i)
        to[i] = from[i];
    for (; i < n; ++i)
        to[i] = 0;
    return to;
}

// The destination must have room for both strings and one terminator.
wchar_t* wcscat(wchar_t* to, const wchar_t* from)
{
    wcscpy(to + wcslen(to), from);
    return to;
}

// A NUL is an ordinary unit here; the search ends only after n units.
wchar_t* wmemchr(const wchar_t* s, wchar_t c, size_t n)
{
    for (; n; --n, ++s) {
        if (*s == c)
            return const_cast<wchar_t*>(s);
    }
    return nullptr;
}

int wmemcmp(const wchar_t* a, const wchar_t* b, size_t n)
{
    for (; n; --n, ++a, ++b) {
        if (*a != *b)
            return (*a > *b) - (*a < *b);
    }
    return 0;
}

// The regions must not overlap; wmemmove below handles overlapping regions.
wchar_t* wmemcpy(wchar_t* to, const wchar_t* from, size_t n)
{
    return static_cast<wchar_t*>(std::memcpy(to, from, n * sizeof(wchar_t)));
}

wchar_t* wmemmove(wchar_t* to, const wchar_t* from, size_t n)
{
    return static_cast<wchar_t*>(std::memmove(to, from, n * sizeof(wchar_t)));
}

// A loop rather than memset, because each unit is two bytes.
wchar_t* wmemset(wchar_t* to, wchar_t c, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        to[i] = c;
    return to;
}

// Formats through the narrow printf: the format must be ASCII and take no
// string or character arguments (those would need 16-bit conversions).
int vswprintf(wchar_t* out, size_t count, const wchar_t* format, va_list args)
{
    // The format is narrowed into 256 bytes. A format longer than 255 units, or containing a unit
    // above 0x7F, returns -1 with nothing written.
    char narrow[256];
    size_t i = 0;
    for (; format[i]; ++i) {
        if (i + 1 >= sizeof(narrow) || format[i] > 0x7F)
            return -1;
        narrow[i] = static_cast<char>(format[i]);
        if (format[i] == L'%') {
            // Skips flags, width, precision and length characters to reach the conversion letter.
            // String, character and %n conversions abort.
            size_t j = i + 1;
            while (format[j] && std::strchr("-+ #0123456789.lhjzt", static_cast<char>(format[j])))
                ++j;
            if (format[j] == L's' || format[j] == L'c' || format[j] == L'S' || format[j] == L'C' || format[j] == L'n')
                std::abort();  // not supported here: widen the stand-in first
        }
    }
    narrow[i] = 0;
    char text[512];
    // Fails with -1 when the text exceeds 511 characters or cannot fit count with its terminator.
    // Example: "%d" with 1234 and count 4 gives n = 4, which fails.
    int n = std::vsnprintf(text, sizeof(text), narrow, args);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(text) || static_cast<size_t>(n) >= count)
        return -1;
    // Copies n + 1 units so that the terminator is included; each byte is zero-extended to a wide
    // unit.
    for (int k = 0; k <= n; ++k)
        out[k] = static_cast<unsigned char>(text[k]);
    return n;
}

int swprintf(wchar_t* out, size_t count, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vswprintf(out, count, format, args);
    va_end(args);
    return n;
}

// Compares after Lower, so only ASCII and Latin-1 letters match without case.
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n)
{
    for (; n; --n, ++a, ++b) {
        const wchar_t x = Lower(*a), y = Lower(*b);
        if (x != y)
            return (x > y) - (x < y);
        if (!x)
            break;
    }
    return 0;
}

// --- code pages and case -------------------------------------------------

// CP_ACP is Latin-1 here: every byte maps to the code point of its value.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int outLength)
{
    // Only CP_ACP, CP_UTF8 and 437 are accepted. A negative length takes the text up to and
    // including its NUL, so the count includes the terminator.
    if (!text || (out && outLength < 0) || (codePage != CP_ACP && codePage != CP_UTF8 && codePage != 437)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + (length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length));
    int n = 0;
    // With out null or outLength 0, put only counts, which gives the sizing pass. When the buffer
    // is full it fails, and the whole call returns 0 even though some units were already written.
    auto put = [&](wchar_t c) {
        if (outLength && out) {
            if (n >= outLength)
                return false;
            out[n] = c;
        }
        ++n;
        return true;
    };
    while (p < end) {
        // CP_ACP and 437 consume one byte per character; bytes of 0x80 and above under 437 go
        // through kDos437.
        long cp = codePage == CP_UTF8 ? DecodeUtf8(p, end) : *p++;
        if (codePage == 437 && cp >= 0x80)
            cp = kDos437[cp - 0x80];
        // Without MB_ERR_INVALID_CHARS, each invalid step becomes U+FFFD. Since only the lead byte
        // is consumed, E2 28 gives U+FFFD followed by '('.
        if (cp < 0) {
            if (flags & MB_ERR_INVALID_CHARS) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            cp = 0xFFFD;
        }
        // Code points above 0xFFFF become a surrogate pair: 0x1F600 gives 0xD83D then 0xDE00. cp &
        // 0x3FF matches (cp - 0x10000) & 0x3FF because 0x10000 is a multiple of 0x400.
        bool ok = cp < 0x10000 ? put(wchar_t(cp))
                               : put(wchar_t(0xD800 + ((cp - 0x10000) >> 10))) && put(wchar_t(0xDC00 + (cp & 0x3FF)));
        if (!ok) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
    }
    return n;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int length, LPSTR out, int outLength, LPCSTR defaultChar,
                        LPBOOL usedDefault)
{
    // Only CP_ACP and CP_UTF8 are accepted here; 437 is not.
    if (!text || (out && outLength < 0) || (codePage != CP_ACP && codePage != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t count = length < 0 ? wcslen(text) + 1 : static_cast<size_t>(length);
    if (usedDefault)
        *usedDefault = FALSE;
    int n = 0;
    auto put = [&](unsigned char c) {
        if (outLength && out) {
            if (n >= outLength)
                return false;
            out[n] = static_cast<char>(c);
        }
        ++n;
        return true;
    };
    for (size_t i = 0; i < count; ++i) {
        unsigned long cp = text[i];
        // A high surrogate followed by a low one is combined into one code point. A lone surrogate
        // becomes U+FFFD, which CP_ACP then replaces with the default character.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        bool ok = true;
        if (codePage == CP_ACP) {
            // Under CP_ACP, a value above 0xFF becomes the first byte of defaultChar, or '?' when
            // there is none, and usedDefault is set.
            if (cp > 0xFF) {
                cp = defaultChar ? static_cast<unsigned char>(*defaultChar) : '?';
                if (usedDefault)
                    *usedDefault = TRUE;
            }
            ok = put(static_cast<unsigned char>(cp));
        } else if (cp < 0x80) {
            ok = put(static_cast<unsigned char>(cp));
        } else if (cp < 0x800) {
            ok = put(0xC0 | (cp >> 6)) && put(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            ok = put(0xE0 | (cp >> 12)) && put(0x80 | ((cp >> 6) & 0x3F)) && put(0x80 | (cp & 0x3F));
        } else {
            ok = put(0xF0 | (cp >> 18)) && put(0x80 | ((cp >> 12) & 0x3F)) && put(0x80 | ((cp >> 6) & 0x3F)) &&
                 put(0x80 | (cp & 0x3F));
        }
        if (!ok) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
    }
    return n;
}

// A value below 0x10000 is one character passed in the pointer itself.
LPWSTR CharLowerW(LPWSTR text)
{
    // A pointer value below 0x10000 is taken as one character and the result is returned in the
    // pointer; otherwise the string is changed in place.
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(text);
    if (value < 0x10000)
        return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(Lower(wchar_t(value))));
    for (wchar_t* p = text; *p; ++p)
        *p = Lower(*p);
    return text;
}

LPWSTR CharUpperW(LPWSTR text)
{
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(text);
    if (value < 0x10000)
        return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(Upper(wchar_t(value))));
    for (wchar_t* p = text; *p; ++p)
        *p = Upper(*p);
    return text;
}

// Windows maps case beyond ASCII; Latin-1 is what the readers' texts need.
wint_t towlower(wint_t c) { return c < 0x10000 ? Lower(wchar_t(c)) : c; }
// Values of 0x10000 and above are returned unchanged.
wint_t towupper(wint_t c) { return c < 0x10000 ? Upper(wchar_t(c)) : c; }

// --- times and threads ----------------------------------------------------

namespace {
// FILETIME counts 100-nanosecond ticks.
constexpr ULONGLONG kTicksPerSecond = 10000000ULL;

bool IsLeap(long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12; it indexes the table directly.
int DaysInMonth(long year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days from 1 January 1601 (a Monday) to the date.
long long DaysSince1601(long year, int month, int day)
{
    // 1601 starts a 400-year cycle, so y / 4 - y / 100 + y / 400 counts the leap days in the whole
    // years before year. For 1970-01-01, y = 369 gives 134685 + 92 - 3 = 134774 days.
    long long days = 0;
    const long y = year - 1601;
    days += 365LL * y + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return days + day - 1;
}
}  // namespace

BOOL SystemTimeToFileTime(const SYSTEMTIME* t, FILETIME* out)
{
    // Year 1601 to 30827; the day is checked against the month's length, so 29 February passes
    // only in leap years.
    if (t->wYear < 1601 || t->wYear > 30827 || t->wMonth < 1 || t->wMonth > 12 || t->wDay < 1 ||
        t->wDay > DaysInMonth(t->wYear, t->wMonth) || t->wHour > 23 || t->wMinute > 59 || t->wSecond > 59 ||
        t->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ULONGLONG seconds = static_cast<ULONGLONG>(DaysSince1601(t->wYear, t->wMonth, t->wDay)) * 86400ULL +
                              t->wHour * 3600ULL + t->wMinute * 60ULL + t->wSecond;
    // Example: 1601-01-01 00:00:00.001 gives 10000 ticks.
    const ULONGLONG ticks = seconds * kTicksPerSecond + t->wMilliseconds * 10000ULL;
    out->dwLowDateTime = static_cast<DWORD>(ticks);
    out->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* in, SYSTEMTIME* t)
{
    const ULONGLONG ticks = (static_cast<ULONGLONG>(in->dwHighDateTime) << 32) | in->dwLowDateTime;
    // Tick counts with the top bit set are refused.
    if (ticks >> 63) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    long long days = static_cast<long long>(ticks / kTicksPerSecond / 86400ULL);
    const ULONGLONG rest = ticks % (86400ULL * kTicksPerSecond);
    // Day 0 (1601-01-01) gives 1, Monday, on a scale where 0 is Sunday.
    t->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
    long year = 1601;
    // Whole years and then whole months are subtracted, leaving a zero-based day of the month.
    while (days >= (IsLeap(year) ? 366 : 365))
        days -= IsLeap(year++) ? 366 : 365;
    int month = 1;
    while (days >= DaysInMonth(year, month))
        days -= DaysInMonth(year, month++);
    t->wYear = static_cast<WORD>(year);
    t->wMonth = static_cast<WORD>(month);
    t->wDay = static_cast<WORD>(days + 1);
    // rest holds the ticks within the day, split into hours, minutes, seconds and milliseconds.
    t->wHour = static_cast<WORD>(rest / (3600ULL * kTicksPerSecond));
    t->wMinute = static_cast<WORD>(rest / (60ULL * kTicksPerSecond) % 60);
    t->wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
    t->wMilliseconds = static_cast<WORD>(rest / 10000ULL % 1000);
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    // Each thread takes the next counter value on its first call, starting at 1; values are never
    // reused.
    static std::atomic<DWORD> next{1};
    thread_local DWORD id = next++;
    return id;
}

// --- locks ---------------------------------------------------------------

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Recursive, so a thread that already holds the critical section can enter it again.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(cs, &attr);
    pthread_mutexattr_destroy(&attr);
}

// The spin count is ignored.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD)
{
    InitializeCriticalSection(cs);
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_lock(cs); }
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_unlock(cs); }
void DeleteCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_destroy(cs); }
void AcquireSRWLockExclusive(SRWLOCK* lock) { pthread_mutex_lock(&lock->mutex); }
void ReleaseSRWLockExclusive(SRWLOCK* lock) { pthread_mutex_unlock(&lock->mutex); }

// --- COM -----------------------------------------------------------------

HRESULT CoInitializeEx(void*, DWORD) { return S_OK; }
void CoUninitialize() {}

// Deterministic, so a finding replays the same way.
HRESULT CoCreateGuid(GUID* guid)
{
    // The counter runs for the whole process: GUIDs are numbered 1, 2, 3 in Data1, with every
    // other field zero.
    static std::atomic<uint32_t> counter{0};
    std::memset(guid, 0, sizeof(*guid));
    guid->Data1 = ++counter;
    return S_OK;
}

int StringFromGUID2(const GUID& g, LPWSTR out, int length)
{
    char text[40];
    // Always 38 characters, for example "{00000001-0000-0000-0000-000000000000}" for the first
    // GUID. A length below 39 returns 0; otherwise the count includes the terminator.
    int n = std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                          static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                          g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    if (n + 1 > length)
        return 0;
    for (int i = 0; i <= n; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    return n + 1;
}

}  // extern "C"

// --- in-memory files -----------------------------------------------------

namespace {
// Orders names with Lower applied to each unit, so "C:\\A.XML" and "c:\\a.xml" are the same key. A
// shorter prefix sorts first.
struct FoldLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            wchar_t x = Lower(wchar_t(a[i])), y = Lower(wchar_t(b[i]));
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

using Bytes = std::shared_ptr<std::vector<unsigned char>>;

// bytes is shared with g_files, so writes through a handle are visible to FuzzGetFile, and a
// handle keeps its bytes after the entry is replaced or cleared. mapping marks a handle made by
// CreateFileMappingW, which cannot be read, written or sized.
struct OpenFile {
    Bytes bytes;
    size_t position = 0;
    bool mapping = false;
    bool writable = false;
};

// Guards every table below and g_nextHandle.
std::mutex g_filesLock;
std::map<std::u16string, Bytes, FoldLess> g_files;
std::set<std::u16string, FoldLess> g_folders;
// Each file and folder created, in creation order, returned by FuzzCreatedPaths.
std::vector<std::u16string> g_created;
std::map<HANDLE, OpenFile> g_handles;
// Owns each view's copy, keyed by the address MapViewOfFile returned.
std::map<LPCVOID, std::unique_ptr<unsigned char[]>> g_views;
// Handles count up by 4 from 0x1004 and are never reused, so none is null.
uintptr_t g_nextHandle = 0x1000;

std::u16string Text(LPCWSTR path)
{
    return std::u16string(reinterpret_cast<const char16_t*>(path));
}

// The folder holding path: "C:" counts as an existing root.
bool ParentExists(const std::u16string& path)
{
    // A path with no backslash, or with one only at position 0, has no parent. "C:\\x" has the
    // root "C:". Deeper folders must have been made by CreateDirectoryW, since FuzzSetFile adds no
    // folders.
    const size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos || slash == 0)
        return false;
    const std::u16string parent = path.substr(0, slash);
    return (parent.size() == 2 && parent[1] == u':') || g_folders.count(parent) != 0;
}

// The caller must hold g_filesLock. The pointer stays valid until the handle is erased.
OpenFile* Find(HANDLE h)
{
    auto it = g_handles.find(h);
    return it == g_handles.end() ? nullptr : &it->second;
}

// The caller must hold g_filesLock.
HANDLE Add(OpenFile file)
{
    HANDLE h = reinterpret_cast<HANDLE>(g_nextHandle += 4);
    g_handles.emplace(h, std::move(file));
    return h;
}
}  // namespace

void FuzzSetFile(const std::u16string& path, std::vector<unsigned char> bytes)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    // Replaces any file of the same name, ignoring case; handles already open keep the old bytes.
    g_files[path] = std::make_shared<std::vector<unsigned char>>(std::move(bytes));
}

void FuzzClearFiles()
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    // Open handles and mapped views are left in place.
    g_files.clear();
    g_folders.clear();
    g_created.clear();
}

bool FuzzGetFile(const std::u16string& path, std::vector<unsigned char>& bytes)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    auto it = g_files.find(path);
    if (it == g_files.end())
        return false;
    // A copy, so the caller's vector does not alias the table.
    bytes = *it->second;
    return true;
}

std::vector<std::u16string> FuzzCreatedPaths()
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    return g_created;
}

extern "C" {

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    const std::u16string name = Text(path);
    // Opening a folder as a file is refused.
    if (g_folders.count(name)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto it = g_files.find(name);
    // OPEN_EXISTING shares the existing bytes and starts at position 0; the handle is writable
    // only with GENERIC_WRITE.
    if (disposition == OPEN_EXISTING) {
        if (it == g_files.end()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        OpenFile file{it->second};
        file.writable = (access & GENERIC_WRITE) != 0;
        return Add(std::move(file));
    }
    // No other disposition is supported, and creating a file requires write access.
    if (disposition != CREATE_ALWAYS || !(access & GENERIC_WRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!ParentExists(name)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // CREATE_ALWAYS installs a new empty vector instead of truncating, so handles on the old file
    // keep its bytes. The path is added to g_created each time, even when it is created again.
    Bytes bytes = std::make_shared<std::vector<unsigned char>>();
    g_files[name] = bytes;
    g_created.push_back(name);
    OpenFile file{bytes};
    file.writable = true;
    return Add(std::move(file));
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    const std::u16string name = Text(path);
    if (g_folders.count(name))
        return FILE_ATTRIBUTE_DIRECTORY;
    if (g_files.count(name))
        return FILE_ATTRIBUTE_NORMAL;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
}

BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS, LPVOID information)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    const std::u16string name = Text(path);
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    // Zeroed first, so all times read as zero.
    std::memset(data, 0, sizeof(*data));
    if (g_folders.count(name)) {
        data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        return TRUE;
    }
    auto it = g_files.find(name);
    if (it == g_files.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    data->nFileSizeLow = static_cast<DWORD>(it->second->size());
    data->nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(it->second->size()) >> 32);
    return TRUE;
}

// Only the handle is checked; the times are not stored.
BOOL SetFileTime(HANDLE file, const FILETIME*, const FILETIME*, const FILETIME*)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    if (!Find(file)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    const std::u16string name = Text(path);
    if (g_folders.count(name) || g_files.count(name)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (!ParentExists(name)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    g_folders.insert(name);
    g_created.push_back(name);
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    OpenFile* f = Find(file);
    // Mapping handles have no size of their own here.
    if (!f || f->mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    size->QuadPart = static_cast<LONGLONG>(f->bytes->size());
    return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD want, LPDWORD read, void*)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    OpenFile* f = Find(file);
    if (!f || f->mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // position never passes the size, so a read at the end returns TRUE with 0 bytes, which marks
    // end of file.
    size_t n = f->bytes->size() - f->position;
    if (n > want)
        n = want;
    if (n)
        std::memcpy(buffer, f->bytes->data() + f->position, n);
    f->position += n;
    *read = static_cast<DWORD>(n);
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, void*)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    OpenFile* f = Find(file);
    if (!f || f->mapping || !f->writable) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const unsigned char* p = static_cast<const unsigned char*>(buffer);
    // A write past the end grows the shared vector, which every handle on these bytes then sees.
    if (f->position + count > f->bytes->size())
        f->bytes->resize(f->position + count);
    if (count)
        std::memcpy(f->bytes->data() + f->position, p, count);
    f->position += count;
    if (written)
        *written = count;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    // Removing the handle frees its bytes only when no table entry or other handle still shares
    // them.
    if (!g_handles.erase(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    OpenFile* f = Find(file);
    // Only a read-only mapping of the whole file is accepted, and an empty file is refused.
    if (!f || f->mapping || protect != PAGE_READONLY || sizeHigh || sizeLow || f->bytes->empty()) {
        SetLastError(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The mapping shares the bytes, so it stays usable after its file handle is closed.
    OpenFile mapping{f->bytes};
    mapping.mapping = true;
    return Add(std::move(mapping));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    OpenFile* f = Find(mapping);
    if (!f || !f->mapping || access != FILE_MAP_READ || offsetHigh || offsetLow || bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An exact-size copy: one byte past the end is outside the allocation.
    const size_t size = f->bytes->size();
    std::unique_ptr<unsigned char[]> view(new unsigned char[size]);
    std::memcpy(view.get(), f->bytes->data(), size);
    LPVOID p = view.get();
    // The copy is taken at map time, so later writes do not appear in it. It lives until
    // UnmapViewOfFile, whether or not the mapping handle is closed.
    g_views.emplace(p, std::move(view));
    return p;
}

BOOL UnmapViewOfFile(LPCVOID view)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    if (!g_views.erase(view)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR, WIN32_FIND_DATAW*)
{
    // Directory listings always come back empty.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL FindNextFileW(HANDLE, WIN32_FIND_DATAW*)
{
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO*, UINT, void** bits, HANDLE, DWORD)
{
    // Bitmap and icon creation always fails, so callers always take their failure path.
    if (bits)
        *bits = nullptr;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

HBITMAP CreateBitmap(int, int, UINT, UINT, const void*)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

HICON CreateIconIndirect(ICONINFO*)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

BOOL GdiFlush()
{
    return TRUE;
}

// Nothing is ever made to delete.
BOOL DeleteObject(HGDIOBJ)
{
    return FALSE;
}

// No module is ever loaded here.
BOOL FreeLibrary(HMODULE)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// No key is ever opened here.
LONG RegCloseKey(HKEY)
{
    return ERROR_INVALID_HANDLE;
}

BOOL FindClose(HANDLE)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// Reads an INI file the way Windows does for one section and key: UTF-16 with
// a byte-order mark, UTF-8 with one, otherwise the ANSI code page; "[name]"
// starts a section, "key=value" lines with both parts trimmed and one pair of
// surrounding quotes taken off the value; names compare without case and the
// first section and key of a name count. A line without "=" names no value,
// so the default is given. The answer is cut to fit the buffer.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR out, DWORD size,
                               LPCWSTR path)
{
    // With no buffer or a size of 0, nothing is written.
    if (!out || !size)
        return 0;
    if (!section || !key || !path) {
        // Listings of sections or keys: no reader asks for them.
        out[0] = 0;
        return 0;
    }
    std::u16string text;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(g_filesLock);
        auto it = g_files.find(Text(path));
        if (it != g_files.end()) {
            const std::vector<unsigned char>& b = *it->second;
            // FF FE is read as little-endian and FE FF as big-endian UTF-16; an odd trailing byte
            // is dropped.
            if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
                for (size_t i = 2; i + 1 < b.size(); i += 2)
                    text += char16_t(b[i] | (b[i + 1] << 8));
            } else if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
                for (size_t i = 2; i + 1 < b.size(); i += 2)
                    text += char16_t((b[i] << 8) | b[i + 1]);
            } else {
                const bool utf8 = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
                const size_t skip = utf8 ? 3 : 0;
                const int length = static_cast<int>(b.size() - skip);
                const LPCSTR bytes = reinterpret_cast<LPCSTR>(b.data() + skip);
                const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
                // Two passes: first count, then convert. With flags 0, invalid UTF-8 becomes
                // U+FFFD.
                const int n = length ? MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0) : 0;
                text.resize(static_cast<size_t>(n));
                if (n)
                    MultiByteToWideChar(codePage, 0, bytes, length, reinterpret_cast<LPWSTR>(text.data()), n);
            }
        }
    }
    // Trims only spaces and tabs.
    auto trim = [](std::u16string v) {
        const std::u16string space = u" \t";
        const size_t first = v.find_first_not_of(space);
        if (first == std::u16string::npos)
            return std::u16string();
        return v.substr(first, v.find_last_not_of(space) - first + 1);
    };
    const std::u16string wantSection = Text(section), wantKey = Text(key);
    // Equal when neither sorts before the other under FoldLess.
    auto same = [](const std::u16string& a, const std::u16string& b) {
        return !FoldLess()(a, b) && !FoldLess()(b, a);
    };
    std::u16string value;
    bool inSection = false;
    size_t at = 0;
    // Lines are split at each CR or LF on its own, so CRLF leaves an empty line in between, which
    // is skipped. Allowing at to equal the size reads a last line that has no newline.
    while (at <= text.size() && !found) {
        size_t end = text.find_first_of(u"\r\n", at);
        if (end == std::u16string::npos)
            end = text.size();
        const std::u16string line = trim(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line[0] == u'[') {
            // Any header after the matching section ends the search, so only the first section of
            // a name counts.
            if (inSection)
                break;
            const size_t close = line.find(u']');
            // A header without ']' takes the rest of the line as the section name.
            inSection = same(trim(line.substr(1, close == std::u16string::npos ? line.size() - 1 : close - 1)),
                             wantSection);
            continue;
        }
        if (!inSection || line.empty() || line[0] == u';')
            continue;
        const size_t equals = line.find(u'=');
        // A line without '=' is compared as a key in full. If it matches, the search stops and the
        // default is given, so "Name" alone under the section yields the default.
        if (!same(trim(line.substr(0, equals)), wantKey))
            continue;
        if (equals == std::u16string::npos)
            break;
        value = trim(line.substr(equals + 1));
        // Takes off one pair of matching quotes: "\"x\"" gives x. Mismatched quotes and a lone
        // quote are kept.
        if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        found = true;
    }
    if (!found)
        value = defaultValue ? Text(defaultValue) : std::u16string();
    // The value is cut to size - 1 units: size 4 with "abcdef" writes "abc" and returns 3.
    const size_t n = value.size() < size - 1 ? value.size() : size - 1;
    for (size_t i = 0; i < n; ++i)
        out[i] = wchar_t(value[i]);
    out[n] = 0;
    return static_cast<DWORD>(n);
}

}  // extern "C"
