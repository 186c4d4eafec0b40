#include "VLThread.h"

#include "VLLog.h"
#include "VLMessagePump.h"

#include <process.h>

#include <cerrno>
#include <cstdint>

namespace {

// Cancels the blocking I/O a thread waits in (Windows Vista and later), so
// that it may still notice the stop before it is ended by force.
using CancelSynchronousIoFn = BOOL(WINAPI*)(HANDLE thread);

CancelSynchronousIoFn FindCancelSynchronousIo()
{
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<CancelSynchronousIoFn>(::GetProcAddress(kernel, "CancelSynchronousIo")) : nullptr;
}

constexpr DWORD kCancelGraceMs = 100;
constexpr ULONGLONG kPriorityCheckAfterMs = 1000;

}  // namespace

VLThread::VLThread() : m_stopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

VLThread::~VLThread()
{
    Stop();
}

unsigned __stdcall VLThread::ThreadStart(void* self)
{
    VLThread* thread = static_cast<VLThread*>(self);
    const bool result = thread->Run();
    thread->m_result.store(result);
    return result ? 0 : 1;
}

bool VLThread::Start(int priority)
{
    if (IsRunning())
        return false;
    Forget();  // a thread that ended by itself and was never stopped
    if (m_stopEvent)
        ::ResetEvent(m_stopEvent.Get());
    m_result.store(false);
    unsigned threadId = 0;
    const uintptr_t handle = ::_beginthreadex(nullptr, 0, &VLThread::ThreadStart, this, CREATE_SUSPENDED, &threadId);
    if (handle == 0) {
        VLLog::WriteFormat(L"VLThread::StartThread", L"Error starting thread, errno=%d", errno);
        return false;
    }
    m_thread.Reset(reinterpret_cast<HANDLE>(handle));
    m_threadId = threadId;
    ::SetThreadPriority(m_thread.Get(), priority);
    ::ResumeThread(m_thread.Get());
    return true;
}

bool VLThread::IsRunning() const
{
    return m_thread && ::WaitForSingleObject(m_thread.Get(), 0) == WAIT_TIMEOUT;
}

bool VLThread::IsStopRequested() const
{
    return !m_stopEvent || ::WaitForSingleObject(m_stopEvent.Get(), 0) == WAIT_OBJECT_0;
}

void VLThread::Forget()
{
    m_thread.Reset();
    m_threadId = 0;
}

void VLThread::WaitOnce()
{
    HANDLE thread = m_thread.Get();
    if (m_pumpMessages) {
        ::MsgWaitForMultipleObjects(1, &thread, FALSE, static_cast<DWORD>(m_pollMs), QS_ALLINPUT);
        VLPumpMessages();
    } else {
        ::WaitForSingleObject(thread, static_cast<DWORD>(m_pollMs));
    }
}

void VLThread::HardKill(int timeoutMs, bool& triedCancel, ULONGLONG& cancelledAt)
{
    if (!triedCancel) {
        triedCancel = true;
        VLLog::WriteFormat(
            L"VLThread::StopThread", L"Hard killing thread (handle=%x, threadId=%d), it exceeded timeout=%d MS",
            static_cast<int64_t>(reinterpret_cast<uintptr_t>(m_thread.Get())), static_cast<int>(m_threadId), timeoutMs);
        // Tried once only: a thread that starts new I/O after each cancel
        // would otherwise never be ended.
        static const CancelSynchronousIoFn cancelIo = FindCancelSynchronousIo();
        if (cancelIo && cancelIo(m_thread.Get())) {
            cancelledAt = ::GetTickCount64();
            return;
        }
    } else if (cancelledAt != 0 && ::GetTickCount64() - cancelledAt < kCancelGraceMs) {
        return;  // its cancelled I/O may still let it end by itself
    }
    ::TerminateThread(m_thread.Get(), 1);
    // Termination completes asynchronously; the caller should find it gone.
    ::WaitForSingleObject(m_thread.Get(), 1000);
    Forget();
}

bool VLThread::Stop(int timeoutMs)
{
    if (!m_thread)
        return true;
    if (timeoutMs == kUseDefaultTimeout)
        timeoutMs = m_defaultTimeoutMs;
    if (m_stopEvent)
        ::SetEvent(m_stopEvent.Get());
    // Asked by the work itself: it cannot wait for its own end.
    if (::GetCurrentThreadId() == m_threadId)
        return false;
    OnStopRequested();

    const ULONGLONG start = ::GetTickCount64();
    bool triedCancel = false;
    ULONGLONG cancelledAt = 0;
    while (m_thread) {
        if (::WaitForSingleObject(m_thread.Get(), 0) != WAIT_TIMEOUT) {
            Forget();
            return m_result.load();
        }
        const ULONGLONG elapsed = ::GetTickCount64() - start;
        if (timeoutMs > 0 && elapsed > static_cast<ULONGLONG>(timeoutMs) && m_allowHardKill) {
            HardKill(timeoutMs, triedCancel, cancelledAt);
            if (!m_thread)
                return false;  // Run never gave its result
        } else if (elapsed > kPriorityCheckAfterMs &&
                   ::GetThreadPriority(m_thread.Get()) == THREAD_PRIORITY_ERROR_RETURN) {
            // The handle no longer answers: the thread is taken to be gone.
            VLLog::WriteFormat(L"VLThread::StopThread", L"GetThreadPriority returned error, errno=%d",
                               static_cast<int>(::GetLastError()));
            Forget();
            return m_result.load();
        }
        if (m_thread)
            WaitOnce();
    }
    return m_result.load();
}
