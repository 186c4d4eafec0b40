#pragma once
// The host side of Girder 3 remote-control plug-ins: the functions table
// handed to "gir_open". The table is static, because a plug-in may keep it
// and call it from its own threads for as long as its library stays loaded.

#include "VLGirderPlugin.h"

#include <windows.h>

class VLGirderHost {
public:
    // The registered message "IRC Command Code" that carries a reported
    // event: wParam a copy of its text (HeapAlloc of the process heap, the
    // receiver frees it), lParam the milliseconds since the previous event.
    static UINT GetEventMessage();
    // The table; events go as thread messages to `eventThread`.
    static VLGirderFunctions* GetFunctions(DWORD eventThread);
    // Removes the event messages waiting in this thread's queue and frees
    // their texts: the installer reads no events.
    static void DiscardEvents();
};
