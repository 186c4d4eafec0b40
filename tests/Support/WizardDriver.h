#pragma once
// Drives the install wizard's real windows from another thread or process,
// as a user would: reads the caption and the header band, finds buttons by
// their text, clicks them, types into fields, presses keys, answers boxes.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vltest {

// The wizard's visible top-level window in a process (null after timeoutMs).
HWND WaitForWizard(DWORD processId, DWORD timeoutMs);
std::wstring Caption(HWND window);
// The header band's markup ("<b>Title</b>\r\n\tDescription").
std::wstring Header(HWND wizard);
// The title in the header band (the whole markup when it has no title).
std::wstring PageTitle(HWND wizard);
// Waits until the header's title is `title`, then a little longer than the
// wizard's click guard so a following click counts. False on timeout.
bool WaitForPage(HWND wizard, const wchar_t* title, DWORD timeoutMs = 10000);
// A visible button with this text (its access key's "&" left out) anywhere
// in the window.
HWND FindButton(HWND window, const wchar_t* text);
// Waits until such a button shows (a page that shares its header with the
// one before shows only its buttons), then past the click guard. False on
// timeout.
bool WaitForButton(HWND window, const wchar_t* text, DWORD timeoutMs = 5000);
bool IsEnabled(HWND window);
// Clicks a visible, enabled button with this text. False when there is none.
bool Click(HWND window, const wchar_t* text);
// Sets the folder field's text (the edit of the folder-name control).
bool TypeFolder(HWND wizard, const wchar_t* text);
std::wstring FolderText(HWND wizard);
// Posts a key press to the window that has the keyboard focus in the
// wizard's thread.
void PressKey(HWND wizard, WPARAM virtualKey);
// The window with the keyboard focus in the wizard's thread (null: none),
// as GetGUIThreadInfo reports it; works on a box of that thread too.
HWND FocusedWindow(HWND wizard);
// A key press as the keyboard gives it: SendInput, which the system routes
// to the focused window of the foreground thread. `modifier` (VK_MENU for a
// mnemonic, VK_SHIFT) is held down around the key. Returns once the
// wizard's thread has answered a message sent after the input.
void TypeKey(HWND wizard, WORD virtualKey, WORD modifier = 0);
// Types text as characters (KEYEVENTF_UNICODE), to the focused control.
void TypeText(HWND wizard, const std::wstring& text);
// Waits for a message box of the process, checks its caption, returns its
// text through `text`, and presses `button`. False when no box came or the
// caption or the button did not match.
bool AnswerBox(DWORD processId, const wchar_t* caption, const wchar_t* button, std::wstring* text = nullptr,
               DWORD timeoutMs = 10000);
// No message box is showing in the process.
bool NoBox(DWORD processId);

// Notes each caption the wizard shows (a change once) until `reached` holds
// for its header (true), or the time runs out or the window goes (false).
bool WatchCaptions(HWND wizard, DWORD timeoutMs, const std::function<bool(const std::wstring&)>& reached,
                   std::vector<std::wstring>& captions);

}  // namespace vltest
