#!/usr/bin/env bash
# The logon after "Restart Windows now" in the prefix of scripts/run-installer.sh.
#   logon.sh [build-dir]
# Wine's restart (ExitWindowsEx, "wineboot --restart") moves the files
# waiting in PendingFileRenameOperations and runs the machine's RunOnce
# entries, but never the current user's; Windows' shell runs those at logon.
# This starts them as the shell would (the install's completion program,
# "PackageInstaller.exe /FinishInstall", among them) and says what ran.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${VL_BUILD_DIR:-$root/build}}"
state="$build/run"
logon="$build/tools/Logon/Logon.exe"
if [ ! -f "$logon" ]; then
  cmake --build "$build" --target Logon -j2 >/dev/null
fi
if [ ! -f "$state/prefix/.vl-ready" ]; then
  echo "logon: no prefix in $state; run scripts/run-installer.sh first" >&2
  exit 1
fi
"$root/scripts/wine-prefix.sh" setup "$state" >/dev/null
trap '"$root/scripts/wine-prefix.sh" cleanup "$state"' EXIT
# A restart: what Windows does before anyone logs on.
"$root/scripts/wine-run.sh" "$state" wineboot --restart
"$root/scripts/wine-run.sh" "$state" "$logon"
