#pragma once
// The fuzzing build's in-memory file table: what CreateFileW opens.

#include <string>
#include <vector>

// Adds or replaces a file; the path compares without case, as on Windows.
void FuzzSetFile(const std::u16string& path, std::vector<unsigned char> bytes);
void FuzzClearFiles();
