#pragma once
// Whether this user may write the machine-wide registry: a value is written,
// read back and removed under "Software\Velmora Labs\Rights Check", and that
// sub-key is removed again. "Software\Velmora Labs" itself stays (the
// product's registry root).

#include <windows.h>

// `machineRoot` is HKEY_LOCAL_MACHINE; only tests give another key. True
// when every step succeeded, including the final removal of "Rights Check":
// a leftover "Rights Check" with a sub-key of its own fails the probe.
bool RunAdministratorProbe(HKEY machineRoot);
