#pragma once
// GDI+ for the toolkit's pictures: its headers, and one start that stays
// for the process's life.

#include <windows.h>

#include <algorithm>

#include <objidl.h>  // PROPID, which the lean Windows headers leave out
// GDI+ headers expect min and max, which NOMINMAX removes.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace VLGdiplus {

// Starts GDI+ on first use; false when it cannot be started.
bool Ensure() noexcept;

}  // namespace VLGdiplus
