// An input plug-in of the product's own interface, answering interface
// version VL_INPUT_VERSION and two extension groups. It logs to
// VL_TEST_INPUT_LOG whether it got the tools service and when it goes.
#include "TestLog.h"
#include "VLInputPluginInterface.h"

#include <cwchar>

namespace {

class TestSource final : public IVLInputSource {
public:
    void Destroy(int flags) override
    {
        AppendTestLog(L"VL_TEST_INPUT_LOG", L"destroy" + std::to_wstring(flags));
        if (flags == 1)
            delete this;
    }
    int Open(const wchar_t*) override { return -1; }
    int GetInfo(int index, IVLDllString& out) override
    {
        switch (index) {
        case kVLInputInfoDescription:
            out.Set(L"Test Ogg Decoder (with a tail)", 16);
            return 0;
        case kVLInputInfoInterfaceVersion: {
            // Through the buffer, as plug-ins that format numbers do.
            wchar_t* buffer = out.GetBuffer(8);
            std::swprintf(buffer, 9, L"%d", VL_INPUT_VERSION);
            out.ReleaseBuffer(-1);
            return 0;
        }
        case kVLInputInfoExtensions:
            out.Set(L"ogg;Ogg Vorbis;flac;FLAC Audio", -1);
            return 0;
        default:
            return 1;
        }
    }
};

}  // namespace

extern "C" __declspec(dllexport) IVLInputSource* GetInputSource(void* tools)
{
    AppendTestLog(L"VL_TEST_INPUT_LOG", tools != nullptr ? L"tools" : L"no tools");
    return new TestSource;
}
