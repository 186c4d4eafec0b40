#pragma once
// A lock shared by every process of the machine: the named mutex
// "Global\<name>". Held by one thread at a time; released on destruction.

#include "VLHandle.h"
#include "VLString.h"

class VLNamedLock {
public:
    // Opens or creates the mutex; a backslash in `name` becomes "_" (only the
    // namespace keeps one).
    explicit VLNamedLock(const wchar_t* name);
    ~VLNamedLock() { Unlock(); }
    VLNamedLock(const VLNamedLock&) = delete;
    VLNamedLock& operator=(const VLNamedLock&) = delete;

    // Waits at most timeoutMs (INFINITE for no limit). True when held; a
    // lock its last holder left without releasing counts as taken.
    [[nodiscard]] bool Lock(DWORD timeoutMs);
    void Unlock();
    bool IsHeld() const { return m_held; }
    const VLString& GetName() const { return m_name; }

private:
    VLString m_name;
    VLUniqueHandleObj m_mutex;
    bool m_held = false;
};
