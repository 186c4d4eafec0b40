#pragma once
// Texts for test messages and the paths a test finds through the
// environment (Unix folders, reached under Wine through drive Z:).

#include <string>

namespace vltest {

// UTF-8, for messages and for files the test writes as UTF-8.
std::string Narrow(const std::wstring& text);
// "Z:" + the Unix folder (UTF-8) named by the environment variable, in
// backslashes, + `tail`; an unset variable gives "Z:" + `tail`.
std::wstring FromUnix(const char* variable, const wchar_t* tail);
// Z:\... path of a file in the build tree (VL_BUILD_DIR).
std::wstring BuildPath(const wchar_t* relative);

}  // namespace vltest
