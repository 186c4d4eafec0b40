#pragma once
// COM storage declarations for the native fuzzing build; see windows.h.
#include <windows.h>
