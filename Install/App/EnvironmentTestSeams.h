#pragma once
// Test seams for what Wine cannot vary: the Windows version code, the
// processor's features and a user without rights to HKEY_LOCAL_MACHINE.
// Tests that run Setup.exe set them in its environment; nothing else reads
// these variables, and each one in effect is logged:
//   VL_TEST_WINDOWS_VERSION_CODE  the version code instead of the system's (decimal)
//   VL_TEST_PROCESSOR_FEATURES    the feature word instead of the processor's (decimal; 2 MMX, 8 SSE2)
//   VL_TEST_NO_MACHINE_RIGHTS     "1": the administrator probe writes under a key that refuses new
//                                 sub-keys (a deleted one), as HKEY_LOCAL_MACHINE refuses a user
//                                 without rights

#include "CEnvironmentChecks.h"
#include "VLHandle.h"

class CEnvironmentTestSeams {
public:
    // Replaces the facts the variables name. The object keeps what the
    // facts then point at, so it must outlive their use.
    void Apply(CEnvironmentFacts& facts);

private:
    VLUniqueKey m_refusingRoot;
};
