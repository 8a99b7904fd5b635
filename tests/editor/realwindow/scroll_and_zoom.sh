#!/usr/bin/env bash
# The editor in a real X window (Xvfb), driven by xdotool as a person would: a circuit
# larger than the window is scrolled with the wheel, zoomed out with Strg+- and back in,
# and the screenshots must show exactly that.
# Usage: scroll_and_zoom.sh TAVEX CIRCUIT   (KEEP_SHOTS=DIR keeps the screenshots there)
set -euo pipefail

tavex=$1
circuit=$2
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# A band of the work area: below the toolbars, above the horizontal bar, left of the
# vertical one.
band_width=1000
band_height=200

shot start
xdotool mousemove --window "$window" 500 400
for _ in 1 2 3; do
  xdotool click 5
  sleep 0.2
done
sleep 0.5
shot scrolled
# Three notches of 60 pixels: what was 180 pixels lower is now at the top of the band.
moved=$(differing scrolled start "${band_width}x${band_height}+0+250" "${band_width}x${band_height}+0+430")
[ "$moved" = "0" ] || fail "three wheel notches did not scroll by 180 pixels ($moved pixels differ)"
same=$(differing scrolled start "${band_width}x${band_height}+0+250" "${band_width}x${band_height}+0+250")
[ "$same" != "0" ] || fail "the wheel did not scroll at all"

# Three steps down, 100 % to 25 %: the whole circuit, which overflowed the window, now fits
# well inside it.
press 3 ctrl+minus
sleep 0.5
shot reduced
changed=$(differing reduced scrolled "${band_width}x400+0+150" "${band_width}x400+0+150")
[ "$changed" -gt 1000 ] || fail "Strg+- did not change the picture ($changed pixels)"
# The extent of everything drawn in the work area, below the four toolbar rows.
extent() {
  convert "$work/$1.png" -crop "${band_width}x520+0+140" +repage -trim -format "%w %h" info:
}
read -r full_w full_h <<<"$(extent scrolled)"
read -r small_w small_h <<<"$(extent reduced)"
[ "$full_w" -gt 700 ] && [ "$full_h" -ge 500 ] ||
  fail "at 100 % the circuit should overflow the window (${full_w}x${full_h})"
[ "$small_w" -lt 600 ] && [ "$small_h" -lt 450 ] ||
  fail "at 25 % the circuit should fit well inside the window (${small_w}x${small_h})"

press 3 ctrl+plus
sleep 0.5
shot restored
back=$(differing restored scrolled "${band_width}x400+0+150" "${band_width}x400+0+150")
[ "$back" = "0" ] || fail "Strg++ after Strg+- did not give the same picture ($back pixels differ)"
echo "scrolled, reduced (${full_w}x${full_h} to ${small_w}x${small_h}) and restored as expected"
