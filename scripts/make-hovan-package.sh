#!/usr/bin/env bash
# Lays out the media server variant of the sample package: the same package
# as make-sample-package.sh makes, for the product "Hovan Server 22", whose
# main program "HovanServer.exe" makes the installer register its service
# ("HovanControl.exe /Install") instead of installing packages and driver.
#   make-hovan-package.sh <build-dir> <sample-package-dir> <package-dir>
# <package-dir> is made anew: a copy of the sample package with its own
# Quenbox\Product.ini (scripts/sample-package/Hovan), the main program as
# Quenbox\HovanServer.exe, the launcher named after the product and the
# service control stand-in Quenbox\HovanControl.exe.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
sample="$(cd "$2" && pwd)"
package="$3"
hovan="$root/scripts/sample-package/Hovan"

control="$build/standins/HovanControl.exe"
if [ ! -f "$sample/Setup.exe" ] || [ ! -f "$control" ]; then
  echo "make-hovan-package: lay out the sample package and build vl_standins first" >&2
  exit 1
fi
rm -rf "$package"
cp -r "$sample" "$package"
package="$(cd "$package" && pwd)"
cp "$hovan/Quenbox/Product.ini" "$package/Quenbox/Product.ini"
mv "$package/Quenbox/Auralis.exe" "$package/Quenbox/HovanServer.exe"
mv "$package/Quenbox/Auralis Launcher.exe" "$package/Quenbox/Hovan Launcher.exe"
cp "$control" "$package/Quenbox/HovanControl.exe"
echo "make-hovan-package: $package"
