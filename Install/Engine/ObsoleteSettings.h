#pragma once
// The settings that earlier versions left in the product's settings store
// and this version no longer reads: sections moved to their new places,
// sections and values removed.

#include "VLToolsHost.h"

// Applies the changes in their fixed order. Best effort: a section that is
// missing or a change that fails is skipped, and nothing is reported.
void VLRemoveObsoleteSettings(const VLToolsHost& tools);
