#pragma once
// Access keys (Alt+letter) in control texts. The texts themselves come from
// the translations; the mark is set on what was translated, so a language
// whose text lacks the chosen letter simply has no access key there.

#include "VLString.h"

namespace VLMnemonic {

// `text` with "&" before the first `letter` (either case), or before the
// first letter of the text when `letter` is 0. An "&" already in the text is
// doubled so it still shows.
VLString Mark(const VLString& text, wchar_t letter = 0);

}  // namespace VLMnemonic
