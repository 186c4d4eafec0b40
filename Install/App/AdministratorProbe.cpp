/*
 * Tests write access to the machine-wide registry by opening the product's root key, creating a
 * scratch sub-key below it, writing a uniquely named string value there, reading it back and
 * deleting it, and then deleting the sub-key. RunAdministratorProbe opens the keys and always
 * attempts the final sub-key removal, while ProbeValue does the value round trip. Any failed step
 * is logged with its Win32 error and makes the result false.
 */
#include "AdministratorProbe.h"

#include "VLHandle.h"
#include "VLLog.h"
#include "VLString.h"

namespace {

constexpr const wchar_t kTag[] = L"AdministratorProbe";
// Every key is opened with read, value-write and sub-key-create rights, so a user lacking any of
// them already fails at the open.
constexpr REGSAM kAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr const wchar_t kProbeData[] = L"Rights OK";

// Writes the probe value, reads it back and deletes it.
bool ProbeValue(HKEY key)
{
    // The tick count in the name makes a clash with a value left by an earlier run unlikely, e.g.
    // "Rights Check (123456)".
    const VLString name = VLString::Format(L"Rights Check (%d)", static_cast<int>(::GetTickCount()));
    // sizeof gives the size in bytes including the terminating null, which REG_SZ data carries.
    LONG error = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(kProbeData), sizeof kProbeData);
    if (error != ERROR_SUCCESS) {
        VLLog::WriteFormat(kTag, L"Writing \"%s\" failed (error %d)", name, static_cast<int>(error));
        return false;
    }
    wchar_t readBack[32] = {};
    DWORD size = sizeof readBack;
    error = ::RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, readBack, &size);
    // A successful read is not enough: the text read back must also equal what was written.
    if (error != ERROR_SUCCESS || VLString(readBack) != kProbeData) {
        VLLog::WriteFormat(kTag, L"Reading \"%s\" back failed (error %d)", name, static_cast<int>(error));
        return false;
    }
    error = ::RegDeleteValueW(key, name);
    if (error != ERROR_SUCCESS) {
        VLLog::WriteFormat(kTag, L"Deleting \"%s\" failed (error %d)", name, static_cast<int>(error));
        return false;
    }
    return true;
}

}  // namespace

bool RunAdministratorProbe(HKEY machineRoot)
{
    VLUniqueKey root;
    LONG error = ::RegCreateKeyExW(machineRoot, L"Software\\Velmora Labs", 0, nullptr, 0, kAccess, nullptr,
                                   root.Put(), nullptr);
    if (error != ERROR_SUCCESS) {
        VLLog::WriteFormat(kTag, L"Opening \"Software\\Velmora Labs\" failed (error %d)", static_cast<int>(error));
        return false;
    }
    // Stays false unless the sub-key opened and the whole value round trip succeeded.
    bool passed = false;
    {
        // The inner scope closes the sub-key's handle before RegDeleteKeyW runs on it.
        VLUniqueKey probe;
        error = ::RegCreateKeyExW(root.Get(), L"Rights Check", 0, nullptr, 0, kAccess, nullptr, probe.Put(), nullptr);
        if (error == ERROR_SUCCESS)
            passed = ProbeValue(probe.Get());
        else
            VLLog::WriteFormat(kTag, L"Opening \"Rights Check\" failed (error %d)", static_cast<int>(error));
    }
    // Removed whatever happened above; a sub-key below it makes this fail.
    error = ::RegDeleteKeyW(root.Get(), L"Rights Check");
    if (error != ERROR_SUCCESS) {
        VLLog::WriteFormat(kTag, L"Deleting \"Rights Check\" failed (error %d)", static_cast<int>(error));
        // A failed removal turns an otherwise passed probe into a failure.
        passed = false;
    }
    return passed;
}
