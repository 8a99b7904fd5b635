# What the real-window scripts share: an X display of their own (Xvfb), the editor started on
# a circuit, keys pressed as a person would and screenshots taken once the picture settled.
# Source it after setting `tavex` and `circuit`; it sets `work`, `window` and the helpers.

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
# Width, height, left and top of what has exactly `colour` in a crop of a screenshot.
colour_box() {
  convert "$work/$1.png" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -trim -format "%w %h %X %Y" info: 2>/dev/null | tr -d '+'
}
