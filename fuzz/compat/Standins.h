#pragma once
// The fuzzing build's in-memory files and folders: what CreateFileW opens
// and creates. Only "C:" exists before anything is added.

#include <string>
#include <vector>

// Adds or replaces a file; the path compares without case, as on Windows.
void FuzzSetFile(const std::u16string& path, std::vector<unsigned char> bytes);
// A file's bytes; false when there is no such file.
bool FuzzGetFile(const std::u16string& path, std::vector<unsigned char>& bytes);
// Removes every file and folder.
void FuzzClearFiles();
// Files and folders created since the last FuzzClearFiles, in order.
std::vector<std::u16string> FuzzCreatedPaths();
