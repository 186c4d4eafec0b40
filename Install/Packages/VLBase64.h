#pragma once
// Base64 text of binary data (the standard alphabet with "=" padding), the
// form in which the product keeps the program chunks of VST effects.

#include "VLString.h"

#include <cstdint>
#include <vector>

// A line feed goes before every further 4-character group once 64
// characters stand on the current line.
VLString VLBase64Encode(const uint8_t* data, size_t size);
// Skips white space. False, with `data` emptied, for any other character
// outside the alphabet or a group cut short.
bool VLBase64Decode(const VLString& text, std::vector<uint8_t>& data);
