#pragma once
// HTTP dates: "If-Modified-Since" is written and "Last-Modified" read with
// these. Times are UTC file times.

#include "VLString.h"

#include <windows.h>

// "Sun, 06 Nov 1994 08:49:37 GMT": English day and month names, the day
// always two digits (servers such as nginx ignore a date with one).
VLString VLFormatHttpDate(const FILETIME& utc);
// Reads the three forms HTTP allows ("Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"). False,
// leaving utc unchanged, for anything else.
[[nodiscard]] bool VLParseHttpDate(const VLString& text, FILETIME& utc);
