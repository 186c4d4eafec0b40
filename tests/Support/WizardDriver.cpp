/*
 * Drives the wizard's windows from outside its thread. Controls are found by walking all
 * descendants for a visible window of a given class and, optionally, a shown text. They are then
 * acted on with posted or sent messages, or with SendInput. Every wait polls with Sleep until a
 * GetTickCount64 deadline. The header control's markup is the source of page titles. WaitForPage
 * and WaitForButton end with a 400 ms pause so that a click made right after them is accepted.
 */
#include "WizardDriver.h"

#include "VLTestAutomation.h"

namespace vltest {

namespace {

// Passed to the callback through LPARAM; found stays null when no window matches.
struct FindState {
    const wchar_t* className;
    const wchar_t* text;
    HWND found;
};

BOOL CALLBACK FindChild(HWND child, LPARAM param)
{
    auto* state = reinterpret_cast<FindState*>(param);
    // Class names longer than 63 characters are cut; the comparison ignores case.
    wchar_t name[64] = {};
    ::GetClassNameW(child, name, 64);
    if (_wcsicmp(name, state->className) != 0 || !::IsWindowVisible(child))
        return TRUE;
    // Texts are compared as they show: an access key's "&" does not count.
    if (state->text && WithoutAmpersands(WindowText(child)) != state->text)
        return TRUE;
    state->found = child;
    // Returning FALSE stops the enumeration, so the first match in EnumChildWindows order wins, at
    // any depth.
    return FALSE;
}

HWND FindDescendant(HWND window, const wchar_t* className, const wchar_t* text)
{
    FindState state{className, text, nullptr};
    ::EnumChildWindows(window, FindChild, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

// Two steps: the folder-name control, then the first visible Edit inside it.
HWND FolderEdit(HWND wizard)
{
    HWND folder = FindDescendant(wizard, L"VLFolderNameCtrl", nullptr);
    return folder ? FindDescendant(folder, L"Edit", nullptr) : nullptr;
}

}  // namespace

HWND WaitForWizard(DWORD processId, DWORD timeoutMs)
{
    return WaitForWindowOf(processId, L"VLWizardPopupWnd", timeoutMs);
}

std::wstring Caption(HWND window)
{
    return WindowText(window);
}

std::wstring Header(HWND wizard)
{
    HWND header = FindDescendant(wizard, L"VLDialogHeaderCtrl", nullptr);
    return header ? WindowText(header) : std::wstring();
}

std::wstring PageTitle(HWND wizard)
{
    std::wstring header = Header(wizard);
    size_t end = header.find(L"</b>");
    // Only markup that starts with "<b>" and contains "</b>" is cut: for "<b>Setup</b>\r\n\tText",
    // end is 8, giving substr(3, 5) = "Setup".
    return header.rfind(L"<b>", 0) == 0 && end != std::wstring::npos ? header.substr(3, end - 3) : header;
}

bool WaitForPage(HWND wizard, const wchar_t* title, DWORD timeoutMs)
{
    std::wstring want = std::wstring(L"<b>") + title + L"</b>";
    ULONGLONG until = ::GetTickCount64() + timeoutMs;
    // A prefix test on the whole "<b>title</b>", closing tag included, so the description after it
    // is ignored and "Ready" does not match "<b>Ready now</b>".
    while (Header(wizard).compare(0, want.size(), want) != 0) {
        // Also gives up as soon as the wizard window is destroyed.
        if (::GetTickCount64() > until || !::IsWindow(wizard))
            return false;
        ::Sleep(30);
    }
    ::Sleep(400);  // past the wizard's guard against hasty clicks
    return true;
}

HWND FindButton(HWND window, const wchar_t* text)
{
    return FindDescendant(window, L"Button", text);
}

bool WaitForButton(HWND window, const wchar_t* text, DWORD timeoutMs)
{
    // The elapsed time is counted in 25 ms steps, not by the clock, so time spent searching is not
    // counted; the final answer is found again after the pause.
    for (DWORD waited = 0; waited < timeoutMs && !FindButton(window, text); waited += 25)
        ::Sleep(25);
    ::Sleep(400);  // past the wizard's guard against hasty clicks
    return FindButton(window, text) != nullptr;
}

bool IsEnabled(HWND window)
{
    return window && ::IsWindowEnabled(window);
}

bool Click(HWND window, const wchar_t* text)
{
    HWND button = FindButton(window, text);
    // A disabled button gets no message. Because PostMessage does not wait, true means the click
    // was queued, not that it was handled.
    if (!button || !::IsWindowEnabled(button))
        return false;
    ::PostMessageW(button, BM_CLICK, 0, 0);
    return true;
}

bool TypeFolder(HWND wizard, const wchar_t* text)
{
    HWND edit = FolderEdit(wizard);
    if (!edit)
        return false;
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return true;
}

std::wstring FolderText(HWND wizard)
{
    HWND edit = FolderEdit(wizard);
    return edit ? WindowText(edit) : std::wstring();
}

void PressKey(HWND wizard, WPARAM virtualKey)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    DWORD thread = ::GetWindowThreadProcessId(wizard, nullptr);
    HWND target = wizard;
    // Falls back to the wizard window itself when its thread reports no focus.
    if (::GetGUIThreadInfo(thread, &info) && info.hwndFocus)
        target = info.hwndFocus;
    ::PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
    ::PostMessageW(target, WM_KEYUP, virtualKey, 0xC0000001);
}

HWND FocusedWindow(HWND wizard)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    DWORD thread = ::GetWindowThreadProcessId(wizard, nullptr);
    // A destroyed window gives thread 0, and so null.
    return thread && ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

void TypeKey(HWND wizard, WORD virtualKey, WORD modifier)
{
    std::vector<INPUT> inputs;
    auto add = [&inputs](WORD key, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        // The arrows and the keys above them, not their twins on the keypad.
        if ((key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE)
            input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        inputs.push_back(input);
    };
    // The modifier goes down first and comes up last, wrapping the key's own down and up.
    if (modifier)
        add(modifier, false);
    add(virtualKey, false);
    add(virtualKey, true);
    if (modifier)
        add(modifier, true);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // A message sent to the wizard's thread returns once it has pumped the
    // input before it.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(wizard, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    ::Sleep(50);
}

void TypeText(HWND wizard, const std::wstring& text)
{
    std::vector<INPUT> inputs;
    for (wchar_t ch : text) {
        // Each UTF-16 unit becomes a down and an up event, carried in wScan with no virtual key.
        for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = ch;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(wizard, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    ::Sleep(50);
}

bool AnswerBox(DWORD processId, const wchar_t* caption, const wchar_t* button, std::wstring* text, DWORD timeoutMs)
{
    // #32770 is the standard dialog class that message boxes use.
    HWND box = WaitForWindowOf(processId, L"#32770", timeoutMs);
    if (!box)
        return false;
    ::Sleep(100);  // let the box finish creating its controls
    DialogContent content = ReadDialog(box);
    // Filled in even when the caption does not match, so the caller can see which box came.
    if (text)
        *text = content.text;
    if (content.caption != caption)
        return false;
    if (!PressButton(content, button))
        return false;
    // Wait for the box to go, so the next question is not this one.
    ULONGLONG until = ::GetTickCount64() + 5000;
    // Gives the box up to 5 s to close, and returns true even if it is still showing then.
    while (::IsWindow(box) && ::IsWindowVisible(box) && ::GetTickCount64() < until)
        ::Sleep(20);
    return true;
}

bool NoBox(DWORD processId)
{
    return FindProcessWindows(processId, L"#32770").empty();
}

bool WatchCaptions(HWND wizard, DWORD timeoutMs, const std::function<bool(const std::wstring&)>& reached,
                   std::vector<std::wstring>& captions)
{
    const ULONGLONG until = ::GetTickCount64() + timeoutMs;
    while (::GetTickCount64() < until && ::IsWindow(wizard)) {
        std::wstring caption = Caption(wizard);
        // Only a change is recorded: a caption that comes back after another one is recorded
        // again.
        if (captions.empty() || captions.back() != caption)
            captions.push_back(caption);
        // The condition is tested on the header, not the caption. On timeout, the captions
        // gathered so far remain in the vector.
        if (reached(Header(wizard)))
            return true;
        ::Sleep(100);
    }
    return false;
}

}  // namespace vltest
