#!/usr/bin/env bash
# Screenshots of every wizard page with each of the sample package's skins
# at 96, 144 and 192 DPI (VL_SCREENSHOT_DPIS lists others), taken on a
# private Xvfb display with ImageMagick's `import -window root`:
#   scripts/screenshots.sh [build-dir]
# Builds what it needs, lays out the sample package, runs Setup.exe in a
# fresh prefix per DPI and skin (build-dir/screenshots-wine), the skin named
# in the package's Install.xml, and walks it through its pages with
# WizardScreenshotDriver.exe. VL_SCREENSHOT_SKINS lists the skins (default
# "Noir Ivory"; "none" names no skin: the system's look). Pictures go to
# build-dir/screenshots/<dpi>dpi-<skin>-<nn>-<page>.png, trimmed to the
# windows; the failed install's box once per DPI.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$build/screenshots"
state="$build/screenshots-wine"
package="$build/screenshot-package"

cmake --build "$build" --target Setup vl_tools_module vl_standins in_test_mpeg dsp_test_echo WizardScreenshotDriver -j2 >/dev/null
driver="$(find "$build/tools" -name WizardScreenshotDriver.exe | head -n 1)"
rm -rf "$package"
"$root/scripts/make-sample-package.sh" "$build" "$package" >/dev/null
# The sample's copy step is over in well under a second; some 3,000 small
# files more keep the copy page on screen long enough to photograph.
mkdir -p "$package/Quenbox/Screenshot Padding"
for i in $(seq 1 3000); do printf 'padding %d\n' "$i" >"$package/Quenbox/Screenshot Padding/File $i.dat"; done
mkdir -p "$out"
rm -f "$out"/*.png

failing="$build/screenshot-package-failing"
# The browser gate's dialog: a package asking for more than Wine's control has.
browser="$build/screenshot-package-browser"

cleanup() { "$root/scripts/wine-prefix.sh" cleanup "$state" >/dev/null 2>&1 || true; }

# Takes the pictures the driver asks for until it ends.
take_pictures() {
  while kill -0 "$driver_pid" 2>/dev/null; do
    if [ -f "$handshake/request" ]; then
      sleep 0.05  # the driver waited for the page to settle
      name="$(cat "$handshake/request")"
      picture="$out/${dpi}dpi-${shot_prefix}$name.png"
      import -display "$DISPLAY" -window root "$picture"
      convert "$picture" -trim +repage "$picture"
      echo "screenshots: $picture"
      rm -f "$handshake/request"
    fi
    sleep 0.1
  done
}
trap cleanup EXIT

# A fresh prefix at the given DPI.
fresh_prefix() {  # <dpi>
  cleanup
  rm -rf "$state"
  mkdir -p "$state/handshake"
  "$root/scripts/wine-prefix.sh" setup "$state" >/dev/null
  source "$root/scripts/wine-env.sh" "$state"
  "$VL_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$VL_WINE" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  handshake="$state/handshake"
  winhandshake="Z:$(echo "$handshake" | tr '/' '\\')"
}

for dpi in ${VL_SCREENSHOT_DPIS:-96 144 192}; do
  for skin in ${VL_SCREENSHOT_SKINS:-Noir Ivory}; do
    fresh_prefix "$dpi"
    name="$skin"
    [ "$skin" = none ] && name=""
    sed -i "s|<MegaSkin>[^<]*</MegaSkin>|<MegaSkin>$name</MegaSkin>|" "$package/Install.xml"
    shot_prefix="$skin-"
    timeout 300 "$root/scripts/wine-run.sh" "$state" "$package/Setup.exe" >/dev/null 2>&1 &
    setup_pid=$!
    timeout 300 "$root/scripts/wine-run.sh" "$state" "$driver" "$winhandshake" &
    driver_pid=$!
    take_pictures
    wait "$driver_pid" || echo "screenshots: the page walk at $dpi DPI with $skin stopped early" >&2
    # The walk ends at the last page; Setup.exe completes the installation
    # after it (and holds the single-instance mutex until then).
    for _ in $(seq 1 300); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.2; done
    kill "$setup_pid" 2>/dev/null || true
    wait "$setup_pid" 2>/dev/null || true
  done
  shot_prefix=""

  # A failed install's box: a folder stands where a program file must go, so
  # its copy fails (and the run removes what it copied). Not below "Data\":
  # the cleaning step removes the installation's data folders first.
  rm -rf "$failing"
  cp -a "$package" "$failing"
  installed="$state/prefix/drive_c/Program Files/Velmora Group/Auralis 22"
  rm -f "$installed/Skins/Skin 1/Buttons/Element 1.dat"
  mkdir -p "$installed/Skins/Skin 1/Buttons/Element 1.dat"
  timeout 300 "$root/scripts/wine-run.sh" "$state" "$failing/Setup.exe" /Upgrade >/dev/null 2>&1 &
  setup_pid=$!
  timeout 300 "$root/scripts/wine-run.sh" "$state" "$driver" "$winhandshake" failure &
  driver_pid=$!
  take_pictures
  wait "$driver_pid" || echo "screenshots: no failed-install box at $dpi DPI" >&2
  kill "$setup_pid" 2>/dev/null || true
  wait "$setup_pid" 2>/dev/null || true

  # The start-up checks: a check's box (the running-copy question) and the
  # browser gate's dialog. The driver starts those Setup.exe runs itself.
  rm -rf "$browser"
  cp -a "$package" "$browser"
  sed -i 's|<MinIEVersion>[^<]*</MinIEVersion>|<MinIEVersion>99.0.0.0</MinIEVersion>|' "$browser/Install.xml"
  timeout 300 "$root/scripts/wine-run.sh" "$state" "$driver" "$winhandshake" checks \
    "Z:$(echo "$package" | tr '/' '\\')" "Z:$(echo "$browser" | tr '/' '\\')" &
  driver_pid=$!
  take_pictures
  wait "$driver_pid" || echo "screenshots: the checks' windows at $dpi DPI were not all taken" >&2
  cleanup
done
echo "screenshots: $(ls "$out"/*.png | wc -l) pictures in $out"
