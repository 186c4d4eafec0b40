#pragma once
// What a test plug-in was asked, appended to an environment variable of the
// process that loaded it: the test reads it after the plug-in is gone.

#include <windows.h>

#include <string>

inline void AppendTestLog(const wchar_t* variable, const std::wstring& entry)
{
    wchar_t buffer[4096] = {};
    DWORD length = ::GetEnvironmentVariableW(variable, buffer, 4096);
    std::wstring log(buffer, length < 4096 ? length : 0);
    if (!log.empty())
        log += L";";
    log += entry;
    ::SetEnvironmentVariableW(variable, log.c_str());
}
