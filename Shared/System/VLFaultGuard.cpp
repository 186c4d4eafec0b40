/*
 * Runs a function on its own thread and contains a crash in it. While the call runs, a
 * process-wide unhandled-exception filter watches for faults on that thread only. On a fault it
 * records the first exception code and rewrites the thread's context, so the thread resumes in a
 * function that ends it. The calling thread waits, serving sent messages, then restores the
 * earlier filter. A mutex allows one guarded call at a time, because the filter and g_active are
 * shared by the whole process.
 */
#include "VLFaultGuard.h"

#include "VLHandle.h"

#include <atomic>
#include <mutex>

namespace {

constexpr DWORD kFaultExitCode = 0xFA17;

// Lives on VLRunContained's stack; the caller waits for the thread to end, so the thread never
// outlives it.
struct GuardedCall {
    void (*function)(void*) = nullptr;
    void* context = nullptr;
    DWORD threadId = 0;
    // Atomic exchange lets only the first fault take the ExitThread path; any later one takes the
    // hard path.
    std::atomic<bool> faulted{false};
    DWORD exceptionCode = 0;
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
};

std::mutex g_oneAtATime;  // the top-level filter is process-wide
std::atomic<GuardedCall*> g_active{nullptr};

[[noreturn]] void WINAPI AbandonThread()
{
    // Runs on the faulted thread, on fresh stack below the fault.
    ::ExitThread(kFaultExitCode);
}

[[noreturn]] void WINAPI AbandonThreadHard()
{
    // A second fault while leaving (in a module's thread-detach code):
    // end the thread without running any more foreign code.
    ::TerminateThread(::GetCurrentThread(), kFaultExitCode);
    for (;;)
        ::Sleep(INFINITE);
}

void Redirect(CONTEXT* context, void(WINAPI* target)())
{
#if defined(__x86_64__) || defined(_M_X64)
    // Moves 256 bytes below the faulting stack and aligns to 16. For example, Rsp 0x1000F8 gives
    // 0xFFFF0, and then 0xFFFE8, as if a call had pushed a return address.
    DWORD64 sp = (context->Rsp - 256) & ~static_cast<DWORD64>(15);
    context->Rsp = sp - 8;  // as after a call: the return address slot
    context->Rip = reinterpret_cast<DWORD64>(target);
#elif defined(__i386__) || defined(_M_IX86)
    DWORD sp = (context->Esp - 256) & ~static_cast<DWORD>(15);
    context->Esp = sp - 4;
    context->Eip = reinterpret_cast<DWORD>(target);
#elif defined(__aarch64__) || defined(_M_ARM64)
    // ARM64 keeps the return address in a register, so only the aligned stack and Pc change.
    context->Sp = (context->Sp - 256) & ~static_cast<DWORD64>(15);
    context->Pc = reinterpret_cast<DWORD64>(target);
#else
#error "VLFaultGuard: unsupported processor"
#endif
}

LONG WINAPI ContainFilter(EXCEPTION_POINTERS* info)
{
    GuardedCall* call = g_active.load();
    // Faults on any other thread go to the filter that was installed before, or are left to the
    // default search.
    if (call && ::GetCurrentThreadId() == call->threadId) {
        if (!call->faulted.exchange(true)) {
            call->exceptionCode = info->ExceptionRecord->ExceptionCode;
            Redirect(info->ContextRecord, AbandonThread);
        } else {
            Redirect(info->ContextRecord, AbandonThreadHard);
        }
        // Resumes the faulted thread at the redirected address instead of the faulting
        // instruction.
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (call && call->previousFilter)
        return call->previousFilter(info);
    return EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI GuardedThread(void* parameter)
{
    GuardedCall* call = static_cast<GuardedCall*>(parameter);
    VLComInit com;
    call->function(call->context);
    return 0;
}

// Waits for the thread while serving messages sent to this thread's windows,
// so a module that sends to them cannot deadlock the call.
void WaitServingSentMessages(HANDLE thread)
{
    HANDLE handles[1] = {thread};
    for (;;) {
        DWORD wait = ::MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_SENDMESSAGE);
        // Any result other than a sent message (thread ended, or a failed wait) ends the wait.
        if (wait != WAIT_OBJECT_0 + 1)
            return;
        // PeekMessageW with PM_QS_SENDMESSAGE dispatches pending sent messages and leaves posted
        // ones queued.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

bool VLRunContained(void (*function)(void* context), void* context, DWORD* exceptionCode)
{
    if (exceptionCode)
        *exceptionCode = 0;
    if (!function)
        return false;
    std::lock_guard<std::mutex> guard(g_oneAtATime);
    GuardedCall call;
    call.function = function;
    call.context = context;

    DWORD threadId = 0;
    // Created suspended, so threadId and the filter are in place before the function's first
    // instruction runs.
    VLUniqueHandleObj thread(::CreateThread(nullptr, 0, GuardedThread, &call, CREATE_SUSPENDED, &threadId));
    if (!thread.IsValid())
        return false;
    call.threadId = threadId;
    call.previousFilter = ::SetUnhandledExceptionFilter(ContainFilter);
    g_active.store(&call);
    ::ResumeThread(thread.Get());
    WaitServingSentMessages(thread.Get());
    // Cleared before the old filter returns, so ContainFilter never sees a call that has ended.
    g_active.store(nullptr);
    ::SetUnhandledExceptionFilter(call.previousFilter);

    // A contained fault reports false with its code; a normal return reports true.
    if (call.faulted.load()) {
        if (exceptionCode)
            *exceptionCode = call.exceptionCode;
        return false;
    }
    return true;
}
