#!/usr/bin/env bash
# Draws the strip picture down the left edge of the printed report:
# resources/print-strip.jpg, 140 x 1044 pixels, the product name written
# upwards in white on a white-orange-white band. Needs ImageMagick 6
# (convert) and the Liberation fonts; run it again after changing the look.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-resources/print-strip.jpg}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

orange='#FF8000'
# Drawn lying on its side (1044 wide, 140 high) and turned a quarter to the
# left at the end, so that the name reads from the bottom up.
# Across the band: white, an orange plateau in the middle, white again.
convert -size 1044x36 "gradient:white-$orange" "$work/top.png"
convert -size 1044x68 "xc:$orange" "$work/middle.png"
convert -size 1044x36 "gradient:$orange-white" "$work/bottom.png"
convert "$work/top.png" "$work/middle.png" "$work/bottom.png" -append +repage "$work/band.png"

# A soft darker shadow under the letters keeps the white readable where the
# orange fades.
convert -size 1044x140 xc:none -font Liberation-Sans-Bold -pointsize 92 -kerning 6 \
        -gravity center -fill '#8A4400' -annotate +3+5 'Valorix' -blur 0x4 "$work/shadow.png"
convert -size 1044x140 xc:none -font Liberation-Sans-Bold -pointsize 92 -kerning 6 \
        -gravity center -fill white -annotate +0+0 'Valorix' "$work/name.png"

# Two thin white rules along the plateau, stopping short of the name.
convert "$work/band.png" -fill white \
        -draw 'rectangle 40,69 290,70' -draw 'rectangle 754,69 1004,70' \
        "$work/shadow.png" -composite "$work/name.png" -composite \
        +repage -rotate -90 +repage -strip -background white -flatten \
        -sampling-factor 1x1 -quality 92 -interlace none "jpeg:$out"
identify "$out"
