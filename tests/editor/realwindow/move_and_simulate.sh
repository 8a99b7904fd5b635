#!/usr/bin/env bash
# The editor in a real X window (Xvfb), driven by xdotool as a person would: a switch that
# drives a wire is dragged away and the wire stays on its pin (on screen, in the saved file and
# in the simulation of that file); then, simulating, a click on the wire leaves the picture as
# it was (the net is not selected) and a click on the switch turns the wire red.
# Usage: move_and_simulate.sh TAVEX TAVSIM CIRCUIT   (KEEP_SHOTS=DIR keeps the screenshots)
# CIRCUIT: a switch S at (40,40) whose output (70,50) drives a wire to the right.
set -euo pipefail

tavex=$1
tavsim=$2
copy=$(mktemp -d)
# The editor saves into the file: it works on a copy.
circuit="$copy/Schalter.tvx"
cp "$3" "$circuit"
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
trap 'cleanup; rm -rf "$copy"' EXIT

shot start
# The work area begins at the first white row; the switch's grey body tells where logical
# (0,0) lies on the screen (the body's inside starts one pixel within its corner (40,40)).
top=$(convert "$work/start.png" -crop 1x400+900+0 txt:- |
  awk -F'[,:]' '/#FFFFFF/ && !found { print $2; found = 1 }')
[ -n "$top" ] || fail "no work area"
read -r _ _ body_x body_y <<<"$(colour_box start "100x200+0+$top" "#C0C0C0")"
x0=$((body_x - 41))
y0=$((top + body_y - 41))
at() { echo $((x0 + $1)) $((y0 + $2)); }

# Drag the switch from its middle 40 units down, in small steps as a hand does.
read -r sx sy <<<"$(at 50 50)"
xdotool mousemove --window "$window" "$sx" "$sy"
sleep 0.2
xdotool mousedown 1
for dy in 10 20 30 40; do
  xdotool mousemove --window "$window" "$sx" $((sy + dy))
  sleep 0.2
done
xdotool mouseup 1
xdotool mousemove --window "$window" 700 500
sleep 0.3
shot moved
read -r _ _ moved_x moved_y <<<"$(colour_box moved "100x200+0+$top" "#C0C0C0")"
[ "$moved_x" = "$body_x" ] && [ "$moved_y" = "$((body_y + 40))" ] ||
  fail "the switch did not move 40 down (grey body at $moved_x,$moved_y, was $body_x,$body_y)"
# The wire still leaves the moved pin (70,90) to the right, level with it.
read -r wx wy <<<"$(at 80 90)"
[ "$(convert "$work/moved.png" -format "%[hex:p{$wx,$wy}]" info:)" = "000000" ] ||
  fail "no wire at the moved pin"

# Saved, the file holds the stretched wire, and the switch still drives it.
press 1 ctrl+s
sleep 1
grep -q '"70,90"' "$circuit" || fail "the saved wire does not reach the moved pin: $(grep 'wire p' "$circuit")"
dump=$("$tavsim" run "$circuit" --ticks 20 --click '#0@5' --dump-at 20)
grep -q '^#7 wire out=1' <<<"$dump" || fail "the switch no longer drives the wire: $dump"

# Nothing selected, then simulate: a click on the wire changes nothing on screen.
xdotool mousemove --window "$window" 700 500 click 1
sleep 0.3
press 1 ctrl+g
sleep 1
shot simulating
read -r wx wy <<<"$(at 100 90)"
xdotool mousemove --window "$window" "$wx" "$wy" click 1
sleep 0.3
xdotool mousemove --window "$window" 700 500
sleep 0.5
shot wire_clicked
same=$(differing wire_clicked simulating "1000x500+0+$top" "1000x500+0+$top")
[ "$same" = "0" ] || fail "a click on the wire while simulating changed the picture ($same pixels)"
# A click on the switch sets it: its wire carries the 1 and turns red.
xdotool mousemove --window "$window" "$sx" $((sy + 40)) click 1
sleep 0.3
xdotool mousemove --window "$window" 700 500
sleep 0.5
shot switched
[ "$(convert "$work/switched.png" -format "%[hex:p{$wx,$wy}]" info:)" = "FF0000" ] ||
  fail "the wire did not turn red after the switch was clicked"
press 1 ctrl+g
echo "the switch moved with its wire attached; simulating, the wire click selected nothing"
