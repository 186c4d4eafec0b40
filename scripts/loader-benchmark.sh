#!/usr/bin/env bash
# The file loader against native curl on the same files from a local nginx
# (tools/LoaderBenchmark): a 200 MB file loaded with LoadToFile under Wine
# and fetched with `curl -o`, and a 50 MB text sent gzip-encoded (the loader
# decodes it, curl with --compressed). Rounds alternate loader and curl.
#   scripts/loader-benchmark.sh [build-dir] [rounds]     # default build/, 3 rounds
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-${VL_BUILD_DIR:-$root/build}}")"
rounds="${2:-3}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target LoaderBenchmark vl_reader_module -j2 >/dev/null
command -v curl >/dev/null || { echo "loader-benchmark: curl is needed" >&2; exit 1; }

ngx="$build/nginx-bench"
state="$build/wine-loader-bench"
cleanup() {
  "$root/scripts/nginx-fixture.sh" cleanup "$ngx" >/dev/null 2>&1 || true
  "$root/scripts/wine-prefix.sh" cleanup "$state" >/dev/null 2>&1 || true
  rm -f "$ngx/www/files/big".* "$ngx/curl.out"
}
trap cleanup EXIT
"$root/scripts/nginx-fixture.sh" setup "$ngx" >/dev/null
"$root/scripts/wine-prefix.sh" setup "$state" >/dev/null 2>&1 || true

files="$ngx/www/files"
head -c $((200 * 1048576)) /dev/urandom >"$files/big.bin"
# Text shaped like a media library listing, so it compresses as text does.
awk 'BEGIN { srand(7); n = 0; i = 0;
  while (n < 52428800) {
    line = sprintf("%08d|Track %d|Album %d|%.3f dB|%s\n", i++, int(rand() * 100000), int(rand() * 5000),
                   rand() * 20 - 10, rand() < 0.5 ? "Ambient" : "Jazz");
    printf "%s", line; n += length(line) } }' >"$files/big.txt"
gzip -6 -k -n -f "$files/big.txt"
url="http://127.0.0.1:$(cat "$ngx/port")/files"
reader="Z:$(echo "$build/ProductModules" | tr / '\\')"
exe="$build/tools/LoaderBenchmark/LoaderBenchmark.exe"
echo "loader-benchmark: big.bin $(stat -c %s "$files/big.bin") bytes; big.txt $(stat -c %s "$files/big.txt") bytes, $(stat -c %s "$files/big.txt.gz") gzip-encoded"

run_loader() {  # <file> [gzip]: "seconds bytes MB/s growth"
  "$root/scripts/wine-run.sh" "$state" "$exe" "$reader" "$url/$1" 'C:\LoaderBench\target.bin' "${2:-}" |
    tr -d '\r' | awk '/^loader / { print $2, $3, $4, $5 }'
}
run_curl() {  # <file> [curl options]: "seconds bytes MB/s"
  local file="$1" seconds bytes; shift
  seconds="$(curl -s "$@" -o "$ngx/curl.out" -w '%{time_total}' "$url/$file")"
  bytes="$(stat -c %s "$ngx/curl.out")"
  rm -f "$ngx/curl.out"
  awk -v s="$seconds" -v b="$bytes" 'BEGIN { print s, b, b / 1048576 / s }'
}

best() { sort -g -r | head -n 1; }
: >"$ngx/results"
for r in $(seq 1 "$rounds"); do
  l="$(run_loader big.bin)"; c="$(run_curl big.bin)"
  lg="$(run_loader big.txt gzip)"; cg="$(run_curl big.txt --compressed)"
  printf 'round %d  200 MB: loader %6.1f MB/s (working set +%s MB)  curl %6.1f MB/s | 50 MB gzip text: loader %6.1f MB/s (+%s MB)  curl %6.1f MB/s\n' \
    "$r" "$(echo "$l" | cut -d' ' -f3)" "$(echo "$l" | cut -d' ' -f4)" "$(echo "$c" | cut -d' ' -f3)" \
    "$(echo "$lg" | cut -d' ' -f3)" "$(echo "$lg" | cut -d' ' -f4)" "$(echo "$cg" | cut -d' ' -f3)"
  echo "$l" | awk '{ print "lb", $3, $4 }' >>"$ngx/results"
  echo "$c" | awk '{ print "cb", $3 }' >>"$ngx/results"
  echo "$lg" | awk '{ print "lg", $3, $4 }' >>"$ngx/results"
  echo "$cg" | awk '{ print "cg", $3 }' >>"$ngx/results"
done
lb="$(awk '$1 == "lb" { print $2 }' "$ngx/results" | best)"
cb="$(awk '$1 == "cb" { print $2 }' "$ngx/results" | best)"
lg="$(awk '$1 == "lg" { print $2 }' "$ngx/results" | best)"
cg="$(awk '$1 == "cg" { print $2 }' "$ngx/results" | best)"
ws="$(awk '$1 == "lb" || $1 == "lg" { print $3 }' "$ngx/results" | best)"
echo "best of $rounds: 200 MB loader $lb MB/s, curl $cb MB/s, loader/curl $(awk -v a="$lb" -v b="$cb" 'BEGIN { printf "%.2f", a / b }')"
echo "best of $rounds: 50 MB gzip text loader $lg MB/s of text, curl --compressed $cg MB/s, loader/curl $(awk -v a="$lg" -v b="$cg" 'BEGIN { printf "%.2f", a / b }')"
echo "largest working set growth: $ws MB"
echo "targets: loader/curl at least 0.5 for the 200 MB file; working set growth under 8 MB"
rm -f "$ngx/results"
