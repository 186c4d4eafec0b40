#!/usr/bin/env bash
# The silent install's copy of "Quenbox\" through the copy page against two
# floors (tools/CopyPageBenchmark), then the real Setup.exe /Silent paired
# against an NSIS 3 installer of the same tree and against a bare window with
# Setup.exe's manifest and libraries (tools/WindowFloor). Builds the program, runs it
# under Wine in a prefix of its own (<build>/wine-bench) and prints the
# figures. Needs Debian's nsis (installed here when missing; the benchmark's
# alone, the product never uses it).
#   scripts/copy-benchmark.sh [build-dir] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-${VL_BUILD_DIR:-$root/build}}")"
rounds="${2:-3}"

if ! command -v makensis >/dev/null 2>&1; then
  echo "copy-benchmark: installing nsis for the installer comparison"
  SUDO=""; if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends nsis >/dev/null
fi

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target CopyPageBenchmark vl_tools_module Setup WindowFloor -j2 >/dev/null
state="$build/wine-bench"
"$root/scripts/wine-prefix.sh" setup "$state" >/dev/null 2>&1 || true
trap '"$root/scripts/wine-prefix.sh" cleanup "$state" >/dev/null 2>&1 || true' EXIT
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
bench="$build/tools/CopyPageBenchmark/CopyPageBenchmark.exe"

# The same generated tree, packed by NSIS (64-bit stub, as Wine here runs
# 64-bit programs only; zlib, the default), and an installer of nothing.
nsis="$build/copy-bench-nsis"
rm -rf "$nsis" && mkdir -p "$nsis/tree"
"$root/scripts/wine-run.sh" "$state" "$bench" --tree "$(winpath "$nsis/tree")" | tr -d '\r'
for kind in tree empty; do
  {
    echo 'Unicode true'
    echo 'Target amd64-unicode'
    echo 'SetCompressor zlib'
    echo 'Name "Copy benchmark"'
    echo "OutFile \"$nsis/nsis-$kind.exe\""
    echo 'InstallDir "C:\VLCopyBench\Nsis"'
    echo 'RequestExecutionLevel user'
    echo 'Page instfiles'
    echo 'Section'
    echo '  SetOutPath "$INSTDIR"'
    [ "$kind" = tree ] && echo "  File /r \"$nsis/tree/*\""
    echo 'SectionEnd'
  } >"$nsis/$kind.nsi"
  makensis -V1 "$nsis/$kind.nsi" >/dev/null
done

"$root/scripts/wine-run.sh" "$state" "$bench" \
  "$(winpath "$build/ProductModules/NuvicoreTools.dll")" \
  "$(winpath "$root/scripts/sample-package/Quenbox/Product.ini")" "$rounds" \
  "$(winpath "$build/Install/App/Setup.exe")" \
  "$(winpath "$nsis/nsis-tree.exe")" "$(winpath "$nsis/nsis-empty.exe")" \
  "$(winpath "$build/tools/WindowFloor/WindowFloor.exe")" | tr -d '\r'
