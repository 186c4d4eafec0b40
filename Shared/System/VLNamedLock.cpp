/*
 * Wraps a global named mutex. m_held makes a repeated Lock return at once and lets Unlock release
 * only a mutex this object owns. An empty name creates no mutex, so Lock then fails.
 */
#include "VLNamedLock.h"

VLNamedLock::VLNamedLock(const wchar_t* name)
{
    VLString local = name ? name : L"";
    local.Replace(L'\\', L'_');
    m_name = L"Global\\" + local;
    if (!local.IsEmpty())
        m_mutex.Reset(::CreateMutexW(nullptr, FALSE, m_name));
}

bool VLNamedLock::Lock(DWORD timeoutMs)
{
    if (m_held)
        return true;
    if (!m_mutex)
        return false;
    const DWORD rc = ::WaitForSingleObject(m_mutex.Get(), timeoutMs);
    m_held = rc == WAIT_OBJECT_0 || rc == WAIT_ABANDONED;
    return m_held;
}

void VLNamedLock::Unlock()
{
    if (m_held && ::ReleaseMutex(m_mutex.Get()))
        m_held = false;
}
