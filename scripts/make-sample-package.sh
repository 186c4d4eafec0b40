#!/usr/bin/env bash
# Lays out a sample install package from a build tree:
#   make-sample-package.sh <build-dir> <package-dir>
# <package-dir>/Setup.exe, Install.xml, license.txt, Quenbox\ (the tools module,
# the product document and its language tables, the main program, launcher,
# package installer, uninstaller, core modules, x64\, the skins "Noir" and
# "Ivory" in Skins\Standard View\, the WDM driver's .inf in Drivers\ and some
# 560 further program files),
# System\Check Version\ and System\Always Overwrite\ (the launcher under its
# package name), Fonts\, Setup\Promo<n>.png, Support\, Library\ and Media\.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
package="$2"
sample="$root/scripts/sample-package"

find_built() {  # <file name>: the newest build output of that name
  find "$build" -name "$1" -type f -not -path "$package/*" -printf '%T@ %p\n' 2>/dev/null |
    sort -rn | head -n 1 | cut -d' ' -f2-
}

setup="$build/Install/App/Setup.exe"
[ -f "$setup" ] || setup="$(find_built Setup.exe)"
tools="$build/ProductModules/NuvicoreTools.dll"
[ -f "$tools" ] || tools="$(find_built NuvicoreTools.dll)"
if [ ! -f "$setup" ] || [ ! -f "$tools" ]; then
  echo "make-sample-package: build Setup and vl_tools_module first (missing in $build)" >&2
  exit 1
fi

mkdir -p "$package/Quenbox/Languages" "$package/System/Always Overwrite" "$package/Support" "$package/Library"
package="$(cd "$package" && pwd)"
cp "$setup" "$package/Setup.exe"
cp "$tools" "$package/Quenbox/"
cp "$sample/Install.xml" "$package/Install.xml"
cp "$sample/Quenbox/Product.ini" "$package/Quenbox/"
cp "$sample/Quenbox/Languages/"*.txt "$package/Quenbox/Languages/"
# Art files; a name is looked up in "Custom Art" before "Default Art".
mkdir -p "$package/Quenbox/Data"
cp -r "$sample/Quenbox/Data/." "$package/Quenbox/Data/"
# The WDM audio driver's .inf, which the package installer installs from there.
mkdir -p "$package/Quenbox/Drivers"
cp "$sample/Quenbox/Drivers/VelmoraWDMDriver.inf" "$package/Quenbox/Drivers/"
# The launcher as the package carries it; start-up renames it to the
# product's launcher name. A copy of any program stands in for it.
cp "$setup" "$package/System/Always Overwrite/Nuvicore Launcher.exe"
rm -f "$package/System/Always Overwrite/Auralis Launcher.exe"

# --- The product's files, as a real package carries them --------------------
standins="$build/standins"
for f in StandinMainProgram.exe StandinProgram.exe PackageInstaller.exe VLMediaUninstall.exe StandinServer.dll \
         StandinServerOld.dll StandinServerOwn.dll VLService.exe; do
  if [ ! -f "$standins/$f" ]; then
    echo "make-sample-package: build vl_standins first (missing $standins/$f)" >&2
    exit 1
  fi
done
cp "$sample/license.txt" "$package/license.txt"
# The main program (opens its "QBFrame" window), its launcher and the
# product's package installer.
cp "$standins/StandinMainProgram.exe" "$package/Quenbox/Auralis.exe"
cp "$standins/StandinProgram.exe" "$package/Quenbox/Auralis Launcher.exe"
cp "$standins/PackageInstaller.exe" "$package/Quenbox/PackageInstaller.exe"
# The product's service, which a later installer asks to "/Stop".
cp "$standins/VLService.exe" "$package/Quenbox/VLService.exe"
# The product's real uninstaller, which the uninstall entry names.
cp "$standins/VLMediaUninstall.exe" "$package/Quenbox/VLMediaUninstall.exe"
# The seven core modules, and their 64-bit twins in "x64\": the real reader
# module, stand-ins for the others.
reader="$build/ProductModules/VLReader.dll"
[ -f "$reader" ] || reader="$(find_built VLReader.dll)"
if [ ! -f "$reader" ]; then
  echo "make-sample-package: build vl_reader_module first (missing VLReader.dll in $build)" >&2
  exit 1
fi
mkdir -p "$package/Quenbox/x64"
for m in VLAudio VLImage VLDisc VLPlayer VLWMFactory VLTelevision; do
  cp "$standins/StandinServer.dll" "$package/Quenbox/$m.dll"
  cp "$standins/StandinServer.dll" "$package/Quenbox/x64/$m.dll"
done
cp "$reader" "$package/Quenbox/VLReader.dll"
cp "$reader" "$package/Quenbox/x64/VLReader.dll"
cp "$standins/StandinServer.dll" "$package/Quenbox/x64/VLShellExt64.dll"
# Further program files: plug-ins, skins, visualisations, help and data in
# nested folders (520 files of a few sizes).
mkdir -p "$package/Quenbox/Plugins/Input" "$package/Quenbox/Plugins/DSP"
cp "$standins/StandinServer.dll" "$package/Quenbox/Plugins/Input/in_qbx.dll"
cp "$standins/StandinServer.dll" "$package/Quenbox/Plugins/DSP/VLEqualizer.dll"
for s in $(seq 1 8); do
  for part in Buttons Panels Fonts; do
    d="$package/Quenbox/Skins/Skin $s/$part"
    mkdir -p "$d"
    for n in $(seq 1 15); do
      head -c $(( (s * 977 + n * 131) % 6000 + 200 )) /dev/zero | tr '\0' "$(printf '\\%03o' $((65 + n % 26)))" > "$d/Element $n.dat"
    done
  done
done
for v in $(seq 1 6); do
  d="$package/Quenbox/Visuals/Preset Group $v"
  mkdir -p "$d/Shaders"
  for n in $(seq 1 10); do
    printf 'preset %d.%d\nspeed=%d\n' "$v" "$n" "$((v * n))" > "$d/Preset $n.qvp"
    printf 'shader %d.%d\n' "$v" "$n" > "$d/Shaders/Shader $n.fx"
  done
done
for lang in English Deutsch Francais Espanol Italiano; do
  d="$package/Quenbox/Help/$lang/Topics"
  mkdir -p "$d"
  for n in $(seq 1 12); do
    printf '<html><body><h1>%s %d</h1></body></html>\n' "$lang" "$n" > "$d/Topic $n.html"
  done
done
# The package's skins for the standard view: "Noir" (dark) and "Ivory"
# (light), which Install.xml names. main.xml and the look document
# Look.xml come from the sample; their pictures are drawn here: the header
# band (1032x120, the band's proportions at twice its 96-DPI size) and the
# title-bar icon, a strip of two 64x64 frames.
skins="$package/Quenbox/Skins/Standard View"
rm -rf "$skins"
mkdir -p "$skins"
cp -r "$sample/Quenbox/Skins/Standard View/." "$skins/"
skin_wave() {  # <x-start> <y-centre> <amplitude> <wavelength> <phase>: polyline points, growing to the right
  awk -v xs="$1" -v yc="$2" -v a="$3" -v wl="$4" -v ph="$5" \
    'BEGIN { for (x = xs; x <= 1036; x += 4) { f = (x - xs) / (1032 - xs); if (f > 1) f = 1;
             printf "%d,%.1f ", x, yc + a * f * sin(x / wl * 6.2832 + ph) } }'
}
skin_icon() {  # <file> <plate colour> <note colour>: one 64x64 frame
  convert -size 64x64 xc:none -fill "$2" -draw "roundrectangle 3,3 60,60 14,14" \
    -fill "$3" -draw "ellipse 24,45 10,7.5 0,360" -draw "rectangle 30,13 35,45" \
    -draw "polygon 35,13 50,21 50,29 35,22" -depth 8 "PNG32:$1"
}
mkdir -p "$skins/Noir/Images" "$skins/Ivory/Images"
convert -size 120x1032 'gradient:#1F2940-#121722' -rotate -90 -fill none -strokewidth 2 \
  -stroke 'rgba(224,164,58,0.50)' -draw "polyline $(skin_wave 420 80 22 150 0)" \
  -stroke 'rgba(224,164,58,0.28)' -draw "polyline $(skin_wave 470 86 16 110 1.3)" \
  -stroke 'rgba(63,182,176,0.38)' -draw "polyline $(skin_wave 380 74 26 190 2.1)" \
  -stroke 'rgba(63,182,176,0.20)' -draw "polyline $(skin_wave 520 92 12 80 0.6)" \
  +repage -depth 8 "PNG32:$skins/Noir/Images/Header.png"
arcs=()
for r in 40 75 110 145 180 215 250; do
  arcs+=(-stroke "rgba(185,139,82,$(awk -v r="$r" 'BEGIN { printf "%.2f", 0.38 - r / 900 }'))" \
         -draw "circle 985,135 $((985 + r)),135")
done
convert -size 120x1032 'gradient:#FBF6EC-#F0E4CE' -rotate -90 -fill none -strokewidth 2 "${arcs[@]}" \
  +repage -depth 8 "PNG32:$skins/Ivory/Images/Header.png"
frames="$(mktemp -d)"
skin_icon "$frames/1.png" '#E0A43A' '#121722'
skin_icon "$frames/2.png" '#3FB6B0' '#121722'
convert "$frames/1.png" "$frames/2.png" +append +repage -depth 8 "PNG32:$skins/Noir/Images/Titlebar.png"
skin_icon "$frames/1.png" '#6B4A2B' '#FBF6EC'
skin_icon "$frames/2.png" '#B98B52' '#FBF6EC'
convert "$frames/1.png" "$frames/2.png" +append +repage -depth 8 "PNG32:$skins/Ivory/Images/Titlebar.png"
rm -rf "$frames"
# System files: a module with a version resource older than the file of the
# same name in a fresh prefix, and one that no prefix has.
mkdir -p "$package/System/Check Version"
cp "$standins/StandinServerOld.dll" "$package/System/Check Version/olepro32.dll"
cp "$standins/StandinServerOwn.dll" "$package/System/Check Version/VLCompat.dll"
printf 'Velmora system components\r\n' > "$package/System/Check Version/VLCompat.txt"
# A real font from Debian's font package.
mkdir -p "$package/Fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$package/Fonts/DejaVuSans.ttf"
# Packages the install runs from "Support\": their definitions come from
# scripts/sample-package/Support, their archives are made here. The archive
# of a definition whose address ends in "zip" lies beside it, so it is not
# downloaded. (The package whose data lies on the test web server is written
# there by its test: the server's port is chosen at run time.)
rm -f "$package/Support/"*.qbp
cp "$sample/Support/"*.qbp "$package/Support/"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/echo" "$work/tempo/Presets" "$work/skin/Images" "$work/vis"
# Real plug-ins (built with the tests): a Winamp 2 input plug-in for "mp3;mp2"
# and a DSP plug-in.
input_plugin="$(find_built in_test_mpeg.dll)"
dsp_plugin="$(find_built dsp_test_echo.dll)"
if [ -z "$input_plugin" ] || [ -z "$dsp_plugin" ]; then
  echo "make-sample-package: build the test plug-ins first (in_test_mpeg, dsp_test_echo)" >&2
  exit 1
fi
cp "$input_plugin" "$work/echo/in_echo.dll"
printf 'Echo Input 1.2\r\nPlays echo streams.\r\n' > "$work/echo/Echo Input.txt"
cp "$dsp_plugin" "$work/tempo/dsp_tempo.dll"
printf 'tempo=80\r\n' > "$work/tempo/Presets/Slow.tps"
printf 'tempo=140\r\n' > "$work/tempo/Presets/Fast.tps"
printf '<?xml version="1.0"?>\r\n<QBMS version="1.0"><Name>Midnight</Name></QBMS>\r\n' > "$work/skin/main.xml"
for n in 1 2 3; do head -c $((n * 700)) /dev/zero | tr '\0' 'M' > "$work/skin/Images/Panel $n.bmp"; done
printf 'prism\r\n' > "$work/vis/vis_prism.dll"
rm -f "$package/Support/"*.zip
(cd "$work/echo" && zip -qX "$package/Support/EchoInput.zip" in_echo.dll "Echo Input.txt")
(cd "$work/tempo" && zip -qrX "$package/Support/TempoDSP.zip" dsp_tempo.dll Presets)
(cd "$work/skin" && zip -qrX "$package/Support/MidnightSkin.zip" main.xml Images)
# The package whose install fails: its archive is cut short.
(cd "$work/vis" && zip -qX "$work/PrismVis.zip" vis_prism.dll)
head -c 40 "$work/PrismVis.zip" > "$package/Support/PrismVis.zip"
printf 'ID3\3\0\0\0\0\0\0Welcome to Auralis 22\r\n' > "$package/Support/Welcome.mp3"
# The media the package carries ("BundledMedia" in Install.xml): copied into
# the installation's "Media\"; its "Playlist.mpl" is what the product plays
# first.
rm -rf "$package/Media"
mkdir -p "$package/Media"
for n in 1 2 3; do
  printf 'ID3\3\0\0\0\0\0\0Auralis sample %d\r\n' "$n" > "$package/Media/Sample $n.mp3"
done
printf '#Auralis playlist\r\nSample 1.mp3\r\nSample 2.mp3\r\nSample 3.mp3\r\n' > "$package/Media/Playlist.mpl"
# The default library and settings the first install copies into the
# product's application data ("Library\Settings\" is imported, not copied):
# laid out afresh, so nothing of an earlier layout stays.
rm -rf "$package/Library"
cp -r "$sample/Library" "$package/Library"
# Promotional pictures for the copy page: twice the size the page shows at
# 96 DPI, so they stay sharp up to 192 DPI (the page draws them from the
# decoded picture at its size).
mkdir -p "$package/Setup"
promo() {  # <number> <colours> <text>
  convert -size 960x360 "gradient:$2" -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    -fill white -pointsize 36 -gravity center \
    -annotate +0+0 "$3" "$package/Setup/Promo$1.png" 2>/dev/null ||
    convert -size 960x360 "gradient:$2" "$package/Setup/Promo$1.png"
}
promo 1 '#1e3c72-#2a5298' 'Auralis 22: all your music in one place'
promo 2 '#134e5e-#71b280' 'Rip, burn and sync in a few clicks'
promo 3 '#42275a-#734b6d' 'Thousands of free skins and plug-ins'
echo "make-sample-package: $package"
