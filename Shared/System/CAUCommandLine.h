#pragma once
// Forwards a command line to the running product: one forwarder at a time
// (the named lock "Velmora File Command Lock"), "/Play " sent as
// "/PlayReplace ", the product's main window (class "QBFrame") looked for
// five times 20 ms apart, and the text posted with CPostString to the block
// named by the product's process record and " FC_IPC", retried every 100 ms
// for up to 10 seconds. When the product is not running, its main program
// is started with the command line instead.

#include "VLString.h"

#include <windows.h>

class CAUCommandLine {
public:
    static constexpr const wchar_t* kLockName = L"Velmora File Command Lock";
    static constexpr const wchar_t* kWindowClass = L"QBFrame";
    static constexpr int kPostType = 1;  // the type a command line is posted with

    // `productProgram`: the product's main program, started with the command
    // line when no product window exists; empty: nothing is started then.
    explicit CAUCommandLine(const VLString& productProgram = VLString()) : m_productProgram(productProgram) {}

    // True when the command line was posted to the running product or the
    // product was started with it.
    bool Execute(const VLString& commandLine);

    // "/Play x" becomes "/PlayReplace x"; everything else stays as it is.
    static VLString Rewrite(const VLString& commandLine);
    // The receiving block of the product process `processId`: its process
    // record's name and " FC_IPC".
    static VLString TargetName(DWORD processId);

    // Test settings: how long the post is retried.
    void SetPostTimeout(DWORD milliseconds) { m_postTimeoutMs = milliseconds; }

    static constexpr DWORD kLockWaitMs = 30000;
    static constexpr int kWindowLooks = 5;
    static constexpr DWORD kWindowLookIntervalMs = 20;
    static constexpr DWORD kRetryIntervalMs = 100;

private:
    bool StartProduct(const VLString& commandLine);
    bool PostToProduct(HWND window, const VLString& commandLine);

    VLString m_productProgram;
    DWORD m_postTimeoutMs = 10000;
};
