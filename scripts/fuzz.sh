#!/usr/bin/env bash
# Builds the native fuzzing targets (fuzz/, clang with libFuzzer) and runs
# each for the given number of seconds (default 60). Stops at the first
# finding: the input that made a target fail is saved under
# <build>/findings/ and its path printed; the exit code is then 1.
#   scripts/fuzz.sh [seconds]
# VL_FUZZ_BUILD_DIR chooses the build folder (default build-fuzz). The
# corpus each run grows is kept in <build>/corpus/<target>, so a later run
# goes on where the last one stopped; the committed seeds are in
# fuzz/<folder>/corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${VL_FUZZ_BUILD_DIR:-$root/build-fuzz}"

# Target program and its folder under fuzz/.
targets=(
  "XmlFuzz xml"
  "CommandLineFuzz cmdline"
  "ZipFuzz zip"
  "ProductDocumentFuzz product"
  "LanguageFuzz language"
  "PropertyMapFuzz propertymap"
  "PackageFuzz package"
  "FileAssociationsFuzz associations"
  "SkinFuzz skin"
  "HttpFuzz http"
)

CXX=clang++ cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 >/dev/null

mkdir -p "$build/findings"
for entry in "${targets[@]}"; do
  read -r program folder <<<"$entry"
  corpus="$build/corpus/$program"
  mkdir -p "$corpus"
  dict=("$root/fuzz/$folder"/*.dict)
  echo "fuzz.sh: $program for ${seconds}s"
  if ! "$build/$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -dict="${dict[0]}" -artifact_prefix="$build/findings/$program-" \
      "$corpus" "$root/fuzz/$folder/corpus" >"$build/findings/$program.log" 2>&1; then
    tail -n 40 "$build/findings/$program.log" >&2
    echo "fuzz.sh: $program failed; input saved as:" >&2
    ls -t "$build/findings/$program-"* 2>/dev/null | head -n 1 >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$build/findings/$program.log" || true
done
echo "fuzz.sh: every target ran ${seconds}s without a finding"
