#include "VLDllString.h"

void VLDllString::Set(const wchar_t* text, int count)
{
    if (text == nullptr || count == 0 || count < -1) {
        m_target.Empty();
        return;
    }
    if (count == -1)
        m_target = text;
    else
        m_target.Assign(text, count);
}

wchar_t* VLDllString::GetBuffer(int length)
{
    if (length < 0)
        return nullptr;
    m_bufferOut = true;
    return m_target.GetBuffer(length);
}

void VLDllString::ReleaseBuffer(int length)
{
    // A release without a buffer handed out would store a length the string
    // never had.
    if (!m_bufferOut)
        return;
    m_bufferOut = false;
    m_target.ReleaseBuffer(length < -1 ? 0 : length);
}
