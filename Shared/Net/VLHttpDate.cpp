#include "VLHttpDate.h"

#include <cwctype>
#include <vector>

namespace {

const wchar_t* const kDays[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
const wchar_t* const kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                  L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

}  // namespace

VLString VLFormatHttpDate(const FILETIME& utc)
{
    SYSTEMTIME t;
    if (!::FileTimeToSystemTime(&utc, &t))
        return VLString();
    return VLString::Format(L"%s, %02d %s %d %02d:%02d:%02d GMT", kDays[t.wDayOfWeek % 7], t.wDay,
                            kMonths[(t.wMonth + 11) % 12], t.wYear, t.wHour, t.wMinute, t.wSecond);
}

bool VLParseHttpDate(const VLString& text, FILETIME& utc)
{
    // Words and numbers in order; the time is the run "h:m:s".
    int month = 0;
    std::vector<int> numbers;
    int time[3] = {-1, -1, -1};
    const wchar_t* p = text.GetString();
    while (*p != 0) {
        if (std::iswalpha(*p)) {
            const wchar_t* start = p;
            while (std::iswalpha(*p))
                ++p;
            // Month names are always three letters; no day name shares one.
            for (int m = 0; m < 12 && p - start == 3; ++m) {
                if (_wcsnicmp(start, kMonths[m], 3) == 0)
                    month = m + 1;
            }
        } else if (std::iswdigit(*p)) {
            int value = 0;
            int digits = 0;
            while (std::iswdigit(*p) && digits < 6) {
                value = value * 10 + (*p++ - L'0');
                ++digits;
            }
            if (*p == L':' && time[0] < 0) {
                time[0] = value;
                ++p;
                int parts = 1;
                while (parts < 3 && std::iswdigit(*p)) {
                    // Minutes and seconds have two digits; a longer run is
                    // no time (and must not overflow).
                    int part = 0;
                    int partDigits = 0;
                    while (std::iswdigit(*p)) {
                        if (++partDigits > 2)
                            return false;
                        part = part * 10 + (*p++ - L'0');
                    }
                    time[parts++] = part;
                    if (*p == L':')
                        ++p;
                }
                if (parts != 3)
                    return false;
            } else {
                numbers.push_back(digits <= 2 && numbers.size() == 1 && value < 100
                                      ? (value >= 70 ? 1900 + value : 2000 + value)
                                      : value);
                if (digits > 4)
                    return false;
            }
        } else {
            ++p;
        }
    }
    if (month == 0 || numbers.size() != 2 || time[0] < 0)
        return false;
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(numbers[1]);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(numbers[0]);
    t.wHour = static_cast<WORD>(time[0]);
    t.wMinute = static_cast<WORD>(time[1]);
    t.wSecond = static_cast<WORD>(time[2]);
    if (t.wDay < 1 || t.wDay > 31 || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 60 || t.wYear < 1601)
        return false;
    FILETIME result;
    if (!::SystemTimeToFileTime(&t, &result))
        return false;
    utc = result;
    return true;
}
