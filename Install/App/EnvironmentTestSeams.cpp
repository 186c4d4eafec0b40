#include "EnvironmentTestSeams.h"

#include "VLLog.h"

namespace {

constexpr const wchar_t kTag[] = L"EnvironmentTestSeams";

bool ReadVariable(const wchar_t* name, VLString& value)
{
    wchar_t buffer[64];
    DWORD length = ::GetEnvironmentVariableW(name, buffer, 64);
    if (length == 0 || length >= 64)
        return false;
    value = VLString(buffer, static_cast<int>(length));
    return true;
}

}  // namespace

void CEnvironmentTestSeams::Apply(CEnvironmentFacts& facts)
{
    VLString value;
    if (ReadVariable(L"VL_TEST_WINDOWS_VERSION_CODE", value)) {
        facts.osVersionCode = value.ToInt();
        VLLog::WriteFormat(kTag, L"Test seam: Windows version code %d", facts.osVersionCode);
    }
    if (ReadVariable(L"VL_TEST_PROCESSOR_FEATURES", value)) {
        facts.processorFeatures = static_cast<unsigned>(value.ToInt());
        VLLog::WriteFormat(kTag, L"Test seam: processor features %d", static_cast<int>(facts.processorFeatures));
    }
    if (ReadVariable(L"VL_TEST_NO_MACHINE_RIGHTS", value) && value == L"1") {
        // A key deleted while its handle stays open: Windows refuses every
        // new sub-key below it (ERROR_KEY_DELETED), so the probe's first
        // step fails as it does for a user without rights.
        const wchar_t path[] = L"Software\\Velmora Labs\\Setup Test Seam";
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              m_refusingRoot.Put(), nullptr) == ERROR_SUCCESS &&
            ::RegDeleteKeyW(HKEY_CURRENT_USER, path) == ERROR_SUCCESS) {
            facts.machineRoot = m_refusingRoot.Get();
            VLLog::Write(kTag, L"Test seam: no rights to the machine-wide registry");
        }
    }
}
