/*
 * Helpers shared by the network tests. Url builds a loopback address from a port read once from
 * the build tree's port file. Served reads a file from the served folder, so a test can compare a
 * download with its source. The time helpers convert between FILETIME's 100-ns ticks and whole
 * seconds. NetTest loads the reader module once per suite and gives each test an empty folder
 * named after it, which is removed again after the test.
 */
#include "NetTestSupport.h"

#include "VLReaderHost.h"
#include "VLTestFiles.h"
#include "VLTestText.h"

using namespace vltest;

namespace nettest {

VLString Url(const wchar_t* path)
{
    // Read on the first call only. Trailing '\r' and '\n' are stripped so the port can be placed
    // straight into the address.
    static const std::string port = [] {
        std::string text;
        ReadBytes(BuildPath(L"nginx\\port"), text);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }();
    return VLString(L"http://127.0.0.1:") + VLString::FromUtf8(port.c_str()) + L"/" + path;
}

std::string Served(const wchar_t* name)
{
    return ReadBytes(BuildPath((std::wstring(L"nginx\\www\\files\\") + name).c_str()));
}

namespace {

ULONGLONG ToSeconds(const FILETIME& time)
{
    // Joins the two halves into 100-ns ticks and divides by 10,000,000, dropping any fraction:
    // 25,000,000 ticks give 2 seconds.
    return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000000ULL;
}

}  // namespace

ULONGLONG WriteSeconds(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return ToSeconds(data.ftLastWriteTime);
}

bool SetWriteSeconds(const std::wstring& path, ULONGLONG seconds)
{
    // Seconds back to 100-ns ticks, split into the low and high 32-bit halves a FILETIME holds.
    ULONGLONG ticks = seconds * 10000000ULL;
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    HANDLE file =
        ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Only the last write time changes; passing null for the creation and access times leaves them
    // as they are.
    bool ok = ::SetFileTime(file, nullptr, nullptr, &time);
    ::CloseHandle(file);
    return ok;
}

FILETIME UtcFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    FILETIME time{};
    ::SystemTimeToFileTime(&t, &time);
    return time;
}

ULONGLONG UtcSeconds(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    return ToSeconds(UtcFileTime(year, month, day, hour, minute, second));
}

void NetTest::SetUpTestSuite()
{
    ASSERT_TRUE(VLReaderHost::Get().Load(BuildPath(L"ProductModules\\").c_str()));
}

void NetTest::SetUp()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // '/' cannot appear in a folder name, so a parameterized name such as "Suite/A.B/0" becomes
    // "Suite_A.B_0".
    for (char& ch : name) {
        if (ch == '/')
            ch = '_';
    }
    m_folder = L"C:\\NetTest\\" + std::wstring(name.begin(), name.end()) + L"\\";
    DeleteTree(m_folder);
    MakeFolders(m_folder);
}

void NetTest::TearDown()
{
    DeleteTree(m_folder);
}

}  // namespace nettest
