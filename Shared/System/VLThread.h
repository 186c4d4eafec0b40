#pragma once
// A worker thread of the library: a derived class implements Run, which
// should look at IsStopRequested (or wait on StopEvent) and end when asked.
// Start and Stop are called from the owning thread. Stop waits by polling,
// optionally pumping the owner's window messages; a thread that outlives the
// stop timeout is ended by force when the class allows it (and logged), so
// that a hung worker never hangs its owner.
//
// A derived class must call Stop in its own destructor: the base destructor
// stops too, but by then the derived part that Run uses is gone.

#include "VLHandle.h"

#include <atomic>

class VLThread {
public:
    static constexpr int kUseDefaultTimeout = -1;

    VLThread();
    virtual ~VLThread();
    VLThread(const VLThread&) = delete;
    VLThread& operator=(const VLThread&) = delete;

    // Creates the thread suspended, gives it `priority` (THREAD_PRIORITY_*)
    // and resumes it. False when it is already running or cannot be created
    // (logged: "Error starting thread, errno=%d").
    [[nodiscard]] bool Start(int priority = THREAD_PRIORITY_NORMAL);

    // Asks the thread to stop and waits for it, at most timeoutMs (0 or less
    // other than kUseDefaultTimeout: no limit; kUseDefaultTimeout: the
    // class's default). Returns Run's result; true when nothing was running;
    // false for a thread that had to be ended by force. Called by Run itself
    // it only sets the stop request (and returns false).
    bool Stop(int timeoutMs = kUseDefaultTimeout);

    bool IsRunning() const;
    DWORD GetThreadId() const { return m_threadId; }

    // For Run: true once Stop was called.
    bool IsStopRequested() const;
    // Signalled when Stop is called; Run may wait on it with its own work.
    HANDLE StopEvent() const { return m_stopEvent.Get(); }

protected:
    // The work, on the new thread. Its result is Stop's result.
    virtual bool Run() = 0;
    // Called on the owner's thread when Stop asks the work to end, after the
    // stop event is set: cancel what the work waits on (a download, a pipe).
    virtual void OnStopRequested() {}

    // Settings, for the derived class's constructor.
    void SetDefaultTimeout(int milliseconds) { m_defaultTimeoutMs = milliseconds; }
    void SetPollInterval(int milliseconds) { m_pollMs = milliseconds > 0 ? milliseconds : 1; }
    // Dispatch the owner's window messages while Stop waits.
    void SetPumpMessages(bool pump) { m_pumpMessages = pump; }
    // Whether Stop may end the thread by force after the timeout; without
    // it Stop waits until the thread ends.
    void SetAllowHardKill(bool allow) { m_allowHardKill = allow; }

private:
    static unsigned __stdcall ThreadStart(void* self);
    // Ends the thread by force: its locks and memory are abandoned.
    void HardKill(int timeoutMs, bool& triedCancel, ULONGLONG& cancelledAt);
    void WaitOnce();
    void Forget();

    VLUniqueHandleObj m_thread;
    VLUniqueHandleObj m_stopEvent;
    DWORD m_threadId = 0;
    std::atomic<bool> m_result{false};
    int m_defaultTimeoutMs = 10000;
    int m_pollMs = 10;
    bool m_pumpMessages = false;
    bool m_allowHardKill = true;
};
