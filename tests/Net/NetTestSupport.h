#pragma once
// What the network tests share: the local server's addresses, the files it
// serves, and a scratch folder per test. The reader module is loaded from
// the build tree once.

#include "VLString.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace nettest {

// "http://127.0.0.1:<port>/" + path.
VLString Url(const wchar_t* path);
// The served file (<build>\nginx\www\files\<name>) as bytes.
std::string Served(const wchar_t* name);
// The file's last write time in whole seconds since 1601 (UTC); 0 when missing.
ULONGLONG WriteSeconds(const std::wstring& path);
bool SetWriteSeconds(const std::wstring& path, ULONGLONG seconds);
// Seconds of a UTC time.
ULONGLONG UtcSeconds(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second);
FILETIME UtcFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second);

class NetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // C:\NetTest\<test name>\, fresh for each test.
    std::wstring m_folder;
};

}  // namespace nettest
