/*
 * Serves the static functions table to Girder plug-ins and turns their reported events into thread
 * messages. ReportEvent copies each text onto the process heap and posts it, with the time since
 * the previous event, to the thread that GetFunctions stored. DiscardEvents drains those messages
 * from the calling thread and frees the copies. GetFunctions must run first, or events have no
 * thread to go to.
 */
#include "VLGirderHost.h"

#include <atomic>
#include <cstring>

namespace {

// Atomic because plug-ins may report from their own threads while the installer sets or reads
// these values.
std::atomic<DWORD> g_eventThread{0};
std::atomic<ULONGLONG> g_lastEventTick{0};

int ReportEvent(const char* eventText, void*, int, int)
{
    if (eventText == nullptr)
        return 0;
    size_t size = std::strlen(eventText) + 1;
    // The text is copied because the message is read after this call returns.
    auto* copy = static_cast<char*>(::HeapAlloc(::GetProcessHeap(), 0, size));
    if (copy == nullptr)
        return 0;
    std::memcpy(copy, eventText, size);
    ULONGLONG now = ::GetTickCount64();
    // exchange reads and updates the tick in one step. The first event gets 0, and events at ticks
    // 1000 and 1250 give 250 for the second.
    ULONGLONG previous = g_lastEventTick.exchange(now);
    LPARAM elapsed = previous == 0 ? 0 : static_cast<LPARAM>(now - previous);
    // When posting fails, for instance while no thread is set yet, no receiver will free the copy,
    // so it is freed here.
    if (!::PostThreadMessageW(g_eventThread.load(), VLGirderHost::GetEventMessage(), reinterpret_cast<WPARAM>(copy),
                              elapsed))
        ::HeapFree(::GetProcessHeap(), 0, copy);
    return 0;
}

int CopyText(char* target, int targetSize, const char* source)
{
    if (target == nullptr || targetSize < 1)
        return 0;
    size_t length = source == nullptr ? 0 : std::strlen(source);
    // With targetSize 4 and source "abcdef", "abc" and the terminator are written and 3 is
    // returned.
    if (length > static_cast<size_t>(targetSize - 1))
        length = static_cast<size_t>(targetSize - 1);
    if (length > 0)
        std::memcpy(target, source, length);
    target[length] = 0;
    return static_cast<int>(length);
}

double GetNumber(const char*)
{
    return 0.0;
}

int Unserved()
{
    return 0;
}

VLGirderFunctions g_functions = {
    kVLGirderTableSize,
    ReportEvent,
    CopyText,
    GetNumber,
    {Unserved, Unserved, Unserved, Unserved, Unserved, Unserved, Unserved, Unserved, Unserved, Unserved}};

}  // namespace

UINT VLGirderHost::GetEventMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"IRC Command Code");
    return message;
}

VLGirderFunctions* VLGirderHost::GetFunctions(DWORD eventThread)
{
    // The static in GetEventMessage registers the message on its first call, so the id exists
    // before the table is handed out.
    GetEventMessage();  // registered before any plug-in can report
    g_eventThread = eventThread;
    return &g_functions;
}

void VLGirderHost::DiscardEvents()
{
    UINT message = GetEventMessage();
    if (message == 0)
        return;
    MSG waiting;
    // An hWnd of -1 makes PeekMessage take only messages posted to the thread itself, which is how
    // ReportEvent posts them.
    while (::PeekMessageW(&waiting, reinterpret_cast<HWND>(-1), message, message, PM_REMOVE))
        ::HeapFree(::GetProcessHeap(), 0, reinterpret_cast<void*>(waiting.wParam));
}
