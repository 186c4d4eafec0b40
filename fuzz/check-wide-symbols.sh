#!/usr/bin/env bash
# Fails when a fuzzing program takes a wide-character function from the C or
# C++ library: those are built for 32-bit wchar_t, while this build's
# wchar_t is 16-bit, so they would misread every text. The stand-ins define
# the ones the readers need; anything else shows up here as undefined.
#   check-wide-symbols.sh <program>
set -euo pipefail
program="$1"
# wcs*/wmem*/wide printf and scanf, multibyte conversions, and any libstdc++
# symbol instantiated for wchar_t (std::to_wstring, std::wstring members...).
pattern='^(__)?(wcs|wmem|[fsv]*w(printf|scanf)|vfw|vsw|mbs|mbr|mbsr|wcr|wctomb|mbtowc|btowc|wctob|fgetw|fputw|getw|putw|ungetw|fwide)'
bad=$(nm -u "$program" | awk '{print $2}' | sed 's/@.*//' | while read -r sym; do
  if [[ "$sym" =~ $pattern ]]; then
    echo "$sym"
  elif [[ "$sym" == _Z* ]] && c++filt "$sym" | grep -q 'wchar_t'; then
    echo "$sym  ($(c++filt "$sym"))"
  fi
done)
if [[ -n "$bad" ]]; then
  echo "check-wide-symbols: $program links 32-bit wide-character functions:" >&2
  echo "$bad" >&2
  exit 1
fi
