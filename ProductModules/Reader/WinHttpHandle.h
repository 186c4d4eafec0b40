#pragma once
// Owner of a WinHTTP handle (session, connection or request).

#include "VLHandle.h"

#include <winhttp.h>

struct VLWinHttpTraits {
    using Type = HINTERNET;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::WinHttpCloseHandle(h); }
};
using VLUniqueWinHttp = VLUniqueHandle<VLWinHttpTraits>;
