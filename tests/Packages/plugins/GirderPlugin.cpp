// A Girder 3 remote-control plug-in; VL_WITHOUT_STOP leaves out "gir_stop".
// Calls are logged to VL_TEST_GIRDER_LOG.
#include "TestLog.h"
#include "VLGirderPlugin.h"

#include <cstring>

namespace {
// Each entry is appended to the list kept in the VL_TEST_GIRDER_LOG environment variable, so the
// test can read every call after the plug-in is unloaded.
void Log(const wchar_t* entry)
{
    AppendTestLog(L"VL_TEST_GIRDER_LOG", entry);
}
// strncpy copies at most size characters and fills the rest of the buffer with zeros when the text
// is shorter.
void Fill(char* buffer, int size, const char* text)
{
    std::strncpy(buffer, text, static_cast<size_t>(size));
}
}  // namespace

#define VL_EXPORT extern "C" __declspec(dllexport)

// Answers 1 whatever maxApi the host offers.
VL_EXPORT int gir_requested_api(int maxApi)
{
    return 1;
}
VL_EXPORT int gir_open(int major, int minor, int micro, VLGirderFunctions* functions)
{
    // Returns 0 unless the major version is 3 and the table's Size matches kVLGirderTableSize, so
    // nothing in a table of another layout is called.
    if (major != 3 || functions == nullptr || functions->Size != kVLGirderTableSize)
        return 0;
    char copy[8] = {};
    // With 8 characters of room, a host that cuts and terminates leaves the 7 characters "Remote "
    // plus the terminator, which is what the check below expects.
    functions->CopyText(copy, sizeof(copy), "Remote control");
    functions->ReportEvent("Started", nullptr, 0, 0);
    // Logs "open" only if the cut text came back right and GetNumber gives 0.0 for "x"; any other
    // answer logs the bad-table entry.
    Log(std::strcmp(copy, "Remote ") == 0 && functions->GetNumber("x") == 0.0 ? L"open" : L"open with a bad table");
    return 1;
}
VL_EXPORT int gir_devicenum()
{
    Log(L"devicenum");
    return 42;
}
VL_EXPORT void gir_name(char* buffer, int size)
{
    Fill(buffer, size, "Test Remote");
}
VL_EXPORT void gir_description(char* buffer, int size)
{
    Fill(buffer, size, "A remote control for tests");
}
VL_EXPORT void gir_version(char* buffer, int size)
{
    Fill(buffer, size, "1.5");
}
VL_EXPORT int gir_close()
{
    Log(L"close");
    return 1;
}
VL_EXPORT int gir_start()
{
    Log(L"start");
    return 1;
}
#ifndef VL_WITHOUT_STOP
VL_EXPORT int gir_stop()
{
    Log(L"stop");
    return 1;
}
#endif
