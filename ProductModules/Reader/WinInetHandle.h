#pragma once
// Owner of a WinINet handle. (wininet.h and winhttp.h do not mix in one
// source file, hence a header of its own.)

#include "VLHandle.h"

#include <wininet.h>

struct VLWinInetTraits {
    using Type = HINTERNET;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::InternetCloseHandle(h); }
};
using VLUniqueWinInet = VLUniqueHandle<VLWinInetTraits>;
