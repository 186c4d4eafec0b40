// The log for the native fuzzing build: lines are dropped, as the targets
// run millions of inputs.

#include "VLLog.h"

void VLLog::Write(const wchar_t*, const wchar_t*) {}
