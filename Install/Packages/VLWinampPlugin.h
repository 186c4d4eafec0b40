#pragma once
// The leading fields of the Winamp 2 plug-in structures that the installer
// reads (ANSI texts). Only these prefixes are touched, so later fields and
// the structures' version numbers do not matter.

#include <windows.h>

// Returned by "winampGetInModule2".
struct VLWinampInModule {
    int Version;
    const char* Description;
    HWND MainWindow;
    HINSTANCE Instance;
    // Pairs of zero-terminated texts: an extension list ("mp3;mp2"), then its
    // group description; an empty extension list ends the table.
    const char* FileExtensions;
};

// Returned by "winampDSPGetHeader2" and "winampVisGetHeader".
struct VLWinampHeader {
    int Version;
    const char* Description;
};

using VLWinampGetInModuleFn = VLWinampInModule* (*)();
using VLWinampGetHeaderFn = VLWinampHeader* (*)();
