#!/usr/bin/env bash
# Draws the program's artwork with ImageMagick: the program icon, the tray icon and the
# placeholder shown when an album has no cover. The results are committed beside this script;
# run it again only to change the artwork.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A record seen from above: dark disc, grooves, orange label, light reflex.
disc() {  # size output [label colour]
  local label=${3:-#e8742a}
  convert -size 256x256 xc:none \
    -fill '#1b1b1f' -draw 'circle 128,128 128,6' \
    -fill none -stroke '#3a3a42' -strokewidth 4 \
    -draw 'circle 128,128 128,28' -draw 'circle 128,128 128,46' -draw 'circle 128,128 128,64' \
    -stroke 'rgba(255,255,255,0.35)' -strokewidth 10 -draw 'arc 30,30 226,226 200,250' \
    -stroke none -fill "$label" -draw 'circle 128,128 128,84' \
    -fill '#1b1b1f' -draw 'circle 128,128 128,118' \
    -resize "$1x$1" "$2"
}

for size in 16 32 48; do disc "$size" "$tmp/main-$size.png"; done
convert "$tmp/main-16.png" "$tmp/main-32.png" "$tmp/main-48.png" corvantis.ico

# The tray icon: the same record with a green label, so it reads as "running" at 16 pixels.
for size in 16 32; do disc "$size" "$tmp/tray-$size.png" '#3cbf5a'; done
convert "$tmp/tray-16.png" "$tmp/tray-32.png" tray.ico

# Placeholder picture: 140 x 130 pixels, 24 bits, uncompressed, bottom-up.
disc 72 "$tmp/faint.png" '#6a6a72'
convert -size 140x130 gradient:'#3a3a42'-'#1e1e22' \
  \( "$tmp/faint.png" -channel A -evaluate multiply 0.6 +channel \) -geometry +34+14 -composite \
  -font DejaVu-Sans -pointsize 12 -fill '#b0b0b8' -gravity south -annotate +0+12 'no cover' \
  -alpha off -type TrueColor BMP3:nocover.bmp
