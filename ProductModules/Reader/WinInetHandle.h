#pragma once
// Owner of a WinINet handle (session, connection, request or ftp file).

#include "VLHandle.h"

#include <wininet.h>

struct VLWinInetTraits {
    using Type = HINTERNET;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::InternetCloseHandle(h); }
};
using VLUniqueWinInet = VLUniqueHandle<VLWinInetTraits>;
