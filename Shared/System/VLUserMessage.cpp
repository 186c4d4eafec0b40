/*
 * Routes the library's message boxes. Show uses an installed handler when there is one; otherwise,
 * in an unattended run, it logs the box and returns DefaultAnswer's choice; otherwise it calls
 * MessageBoxW. One mutex guards the handler and its context, and the unattended flag is a separate
 * atomic.
 */
#include "VLUserMessage.h"

#include "VLLog.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex g_lock;
VLUserMessage::Handler g_handler = nullptr;
void* g_context = nullptr;
std::atomic<bool> g_unattended{false};

// The answer an unattended run takes: OK, else the cautious one (No, Cancel).
int DefaultAnswer(UINT type, const wchar_t*& name)
{
    // MB_TYPEMASK keeps only the button set, so icon flags are ignored; for example, MB_YESNO |
    // MB_ICONWARNING gives IDNO, "No".
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        name = L"No";
        return IDNO;
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE:
        name = L"Cancel";
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        name = L"Abort";
        return IDABORT;
    default:
        name = L"OK";
        return IDOK;
    }
}

}  // namespace

void VLUserMessage::SetHandler(Handler handler, void* context, Handler* previous, void** previousContext)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (previous)
        *previous = g_handler;
    if (previousContext)
        *previousContext = g_context;
    g_handler = handler;
    g_context = context;
}

int VLUserMessage::Show(const VLString& caption, const VLString& text, UINT type)
{
    Handler handler;
    void* context;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        handler = g_handler;
        context = g_context;
    }
    // An installed handler takes precedence over the unattended setting.
    if (handler)
        return handler(caption, text, type, context);
    if (IsUnattended()) {
        const wchar_t* name = L"OK";
        int answer = DefaultAnswer(type, name);
        LogUnshown(caption, text, name);
        return answer;
    }
    return ::MessageBoxW(nullptr, text, caption, type);
}

void VLUserMessage::SetUnattended(bool unattended)
{
    g_unattended = unattended;
}

bool VLUserMessage::IsUnattended()
{
    return g_unattended;
}

void VLUserMessage::LogUnshown(const wchar_t* caption, const wchar_t* text, const wchar_t* answer)
{
    VLString flat(text ? text : L"");
    // Line breaks become spaces so that the logged box stays on one log line.
    flat.Replace(L"\r\n", L" ");
    VLLog::WriteFormat(L"VLUserMessage", L"Box not shown (unattended): [%s] %s -> %s",
                       VLString(caption ? caption : L""), flat, VLString(answer ? answer : L""));
}
