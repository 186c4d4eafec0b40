#pragma once
// The text sink handed to the product's own input plug-ins: wraps one of the
// installer's strings so that a plug-in fills it through virtual calls and
// never frees or allocates memory of the installer's heap itself.

#include "VLInputPluginInterface.h"
#include "VLString.h"

class VLDllString final : public IVLDllString {
public:
    explicit VLDllString(VLString& target) : m_target(target) {}

    const wchar_t* Get() override { return m_target; }
    void Set(const wchar_t* text, int count) override;
    void Empty() override { m_target.Empty(); }
    wchar_t* GetBuffer(int length) override;
    void ReleaseBuffer(int length) override;

private:
    VLString& m_target;
    bool m_bufferOut = false;
};
