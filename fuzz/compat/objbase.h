#pragma once
// COM declarations for the native fuzzing build; see windows.h beside it.
#include <windows.h>
