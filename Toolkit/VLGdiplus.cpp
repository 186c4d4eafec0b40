/*
 * Starts GDI+ once per process and never shuts it down; a failed start is tried again on the next
 * call.
 */
#include "VLGdiplus.h"

namespace VLGdiplus {

bool Ensure() noexcept
{
    static ULONG_PTR token = 0;
    static bool started = false;
    if (!started) {
        Gdiplus::GdiplusStartupInput input;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }
    return started;
}

}  // namespace VLGdiplus
