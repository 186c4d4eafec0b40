#!/usr/bin/env bash
# A small drive: a tmpfs (25 MB unless told) mounted in the test state folder
# and given to the Wine prefix as a drive letter (S: unless told). The wizard
# tests use it for the free-space check, the end-to-end tests to fill a disk.
#   small-drive.sh setup|cleanup <state-dir> [size] [letter]
# Mounting needs the right to mount; without it the drive is left out and
# the test that needs it says so and skips.
set -uo pipefail
cmd="$1"
state="$(cd "$2" && pwd)"
size="${3:-25m}"
letter="${4:-s}"
mountpoint="$state/small-drive-$letter"
link="$state/prefix/dosdevices/$letter:"
case "$cmd" in
  setup)
    mkdir -p "$mountpoint"
    if ! mountpoint -q "$mountpoint"; then
      mount -t tmpfs -o size=$size vl-small-drive "$mountpoint" 2>/dev/null || {
        echo "small-drive: cannot mount a tmpfs here; the low-space test will skip"
        exit 0
      }
    fi
    ln -sfn "$mountpoint" "$link"
    echo "small-drive: $letter: is $(df -h "$mountpoint" | tail -1)"
    ;;
  cleanup)
    rm -f "$link"
    if mountpoint -q "$mountpoint"; then umount "$mountpoint"; fi
    rmdir "$mountpoint" 2>/dev/null || true
    ;;
esac
exit 0
