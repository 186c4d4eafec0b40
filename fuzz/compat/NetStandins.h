#pragma once
// The reader module's host for the native fuzzing build: readers come from
// the factory a target sets (see NetStandins.cpp).

#include "VLReaderInterface.h"

void FuzzSetReaderFactory(VLCreateReaderFn create);
