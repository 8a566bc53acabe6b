#!/usr/bin/env bash
# `vellumix annotate` against ImageMagick drawing the same 30 shapes onto a 3840 × 2160 PNG: 14 boxes, lines,
# arrows and texts plus 4 redactions of each style (pixelate, secure blur, smooth blur, black-out). Measured on
# the same picture stored with 16 bits per channel (as ImageMagick writes gradients) and with 8 (screenshots).
# Usage: annotate-vs-imagemagick.sh [path/to/vellumix] [runs]
set -euo pipefail
vellumix=${1:-build/bin/vellumix}
runs=${2:-10}
magick=/usr/bin/convert
[ -x "$magick" ] || { echo "ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing" >&2; exit 1; }
work=$(mktemp -d)
if [ -n "${KEEP_WORK:-}" ]; then echo "work: $work"; else trap 'rm -rf "$work"' EXIT; fi

# A desktop-like picture: a gradient, flat panels and lines of text.
"$magick" -size 3840x2160 gradient:'#f4f6fa-#c9d6ea' \
  -fill '#2b2f36' -draw 'rectangle 0,0 3840,64' -fill white -draw 'rectangle 200,200 1800,1900' \
  -fill '#e8eef8' -draw 'rectangle 2000,200 3640,1100' "$work/in.png"
text=()
for i in $(seq 0 40); do
  text+=(-draw "text 240,$((260 + i * 40)) 'Line $i: the quick brown fox jumps over the lazy dog 0123456789'")
done
"$magick" "$work/in.png" -fill black -pointsize 28 "${text[@]}" "$work/in.png"

spec="$work/spec.json"
magick_args=("$work/in.png" -strokewidth 4 -fill none)
shapes=()
# 14 ordinary shapes.
for i in 0 1 2 3; do
  x=$((300 + i * 400)); y=300
  shapes+=("{\"type\":\"box\",\"x\":$x,\"y\":$y,\"w\":300,\"h\":150,\"color\":\"#FF3B30\",\"lineWidth\":4}")
  magick_args+=(-stroke '#FF3B30' -draw "rectangle $x,$y $((x + 300)),$((y + 150))")
done
for i in 0 1 2 3; do
  x=$((300 + i * 400)); y=700
  shapes+=("{\"type\":\"line\",\"from\":[$x,$y],\"to\":[$((x + 300)),$((y + 200))],\"color\":\"#0A84FF\",\"lineWidth\":4}")
  magick_args+=(-stroke '#0A84FF' -draw "line $x,$y $((x + 300)),$((y + 200))")
done
for i in 0 1 2; do
  x=$((2200 + i * 400)); y=1300
  shapes+=("{\"type\":\"arrow\",\"from\":[$x,$y],\"to\":[$((x + 250)),$((y + 250))],\"color\":\"#FF3B30\",\"lineWidth\":4}")
  magick_args+=(-stroke '#FF3B30' -draw "line $x,$y $((x + 250)),$((y + 250))" -fill '#FF3B30'
                -draw "polygon $((x + 250)),$((y + 250)) $((x + 231)),$((y + 226)) $((x + 226)),$((y + 231))" -fill none)
done
for i in 0 1 2; do
  x=$((2200 + i * 450)); y=1700
  shapes+=("{\"type\":\"text\",\"x\":$x,\"y\":$y,\"text\":\"Step $i: check this\",\"fontSize\":32,\"color\":\"#000000\"}")
  magick_args+=(-stroke none -fill black -pointsize 32 -draw "text $x,$((y + 32)) 'Step $i: check this'" -fill none)
done
# 4 redactions of each style, 400 × 200 each.
styles=(pixelate secureBlur smoothBlur blackOut)
for s in 0 1 2 3; do
  for i in 0 1 2 3; do
    x=$((250 + i * 420)); y=$((1000 + s * 230))
    shapes+=("{\"type\":\"blur\",\"x\":$x,\"y\":$y,\"w\":400,\"h\":200,\"style\":\"${styles[$s]}\"}")
    region="400x200+$x+$y"
    case ${styles[$s]} in
      pixelate) magick_args+=(-region "$region" -scale 8.3333% -scale 1200% +region) ;;
      secureBlur) magick_args+=(-region "$region" -scale 8.3333% -scale 1200% -blur 0x4.2 +region) ;;
      smoothBlur) magick_args+=(-region "$region" -blur 0x12 +region) ;;
      blackOut) magick_args+=(-stroke none -fill black -draw "rectangle $x,$y $((x + 399)),$((y + 199))" -fill none) ;;
    esac
  done
done
(IFS=,; echo "{\"shapes\":[${shapes[*]}]}") > "$spec"
echo "shapes: $(grep -o '"type"' "$spec" | wc -l)"

"$magick" "$work/in.png" -depth 8 "$work/in8.png"
for input in in in8; do
  echo
  echo "== $input.png: $(identify -format '%[bit-depth]' "$work/$input.png") bits per channel"
  magick_args[0]="$work/$input.png"
  printf '%q ' "$magick" "${magick_args[@]}" "$work/magick.png" > "$work/magick.sh"
  env -u DISPLAY "$vellumix" annotate --in "$work/$input.png" --out "$work/ours.png" --shapes "$spec"
  bash "$work/magick.sh"
  hyperfine --warmup 2 --runs "$runs" -N --style basic \
    -n vellumix "env -u DISPLAY $vellumix annotate --in $work/$input.png --out $work/ours.png --shapes $spec" \
    -n imagemagick "bash $work/magick.sh"
  ls -l "$work/ours.png" "$work/magick.png"
done
