#pragma once
// Dispatches the calling thread's pending window messages, so that a thread
// that waits keeps its windows alive.

// Returns when the queue is empty. A WM_QUIT is put back for the caller's
// own message loop, not consumed.
void VLPumpMessages();
