#!/usr/bin/env bash
# The editor in a real X window (Xvfb), driven by xdotool as a person would: a circuit
# larger than the window is scrolled with the wheel, zoomed out with Strg+- and back in,
# and the screenshots must show exactly that.
# Usage: scroll_and_zoom.sh TAVEX CIRCUIT   (KEEP_SHOTS=DIR keeps the screenshots there)
set -euo pipefail

tavex=$1
circuit=$2
work=$(mktemp -d)
xvfb_pid=""
tavex_pid=""
cleanup() {
  [ -n "$tavex_pid" ] && kill "$tavex_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ ; rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A display of our own: Xvfb picks a free number and tells it on a descriptor.
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export QUARN_CONFIG_DIR="$work/config"
mkdir -p "$QUARN_CONFIG_DIR"

"$tavex" -automation "$circuit" >"$work/tavex.log" 2>&1 &
tavex_pid=$!
window=$(timeout 20 xdotool search --sync --name "$(basename "$circuit")" | head -n1) ||
  fail "no editor window"
sleep 1
# Without a window manager nobody hands out the keyboard: the window takes it itself.
xdotool windowfocus --sync "$window"

# Presses a key N times, as a person would, one after the other.
press() {
  for _ in $(seq "$1"); do
    xdotool key "$2"
    sleep 0.3
  done
}
# A screenshot once the picture has settled: two in a row alike (a loaded machine may
# repaint late).
shot() {
  import -window root "$work/$1.png"
  for _ in $(seq 25); do
    sleep 0.2
    import -window root "$work/next.png"
    if [ "$(compare -metric AE "$work/$1.png" "$work/next.png" null: 2>&1 || true)" = "0" ]; then
      return
    fi
    mv "$work/next.png" "$work/$1.png"
  done
}
# Pixels that differ between two equally sized crops of two screenshots.
differing() {
  compare -metric AE "$work/$1.png[$3]" "$work/$2.png[$4]" null: 2>&1 || true
}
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
# The extent of everything drawn in the work area.
extent() {
  convert "$work/$1.png" -crop "${band_width}x530+0+120" +repage -trim -format "%w %h" info:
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
