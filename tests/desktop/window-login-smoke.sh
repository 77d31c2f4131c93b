#!/usr/bin/env bash
# Plays a login in the windowed demo as a person would: a virtual X server, the demo's window,
# real mouse clicks and key presses (xdotool), screenshots (ImageMagick) read at known places.
# Usage: window-login-smoke.sh path/to/keltar-demo
# Exit code: 0 passed, 1 failed, 77 skipped (no Xvfb on this machine).
set -uo pipefail
demo=$1

if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (scripts/setup installs xvfb), so no window can be opened"
  exit 77
fi
for tool in xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (scripts/setup installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null && wait "$demo_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $1"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" "${TMPDIR:-/tmp}/desktop-smoke-failed.png" &&
    echo "last screenshot: ${TMPDIR:-/tmp}/desktop-smoke-failed.png"
  echo "--- demo output ---"
  cat "$work/demo.log"
  exit 1
}

# Xvfb picks a display number nobody uses and writes it down once it listens.
Xvfb -displayfd 3 -screen 0 480x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

# Polls `condition` every 0.2 s for up to `seconds`.
wait_for() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}
wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

# WebKitGTK's sandbox cannot start as root under Xvfb; this test alone turns it off.
HOME="$work" XDG_RUNTIME_DIR="$work" NO_AT_BRIDGE=1 GDK_BACKEND=x11 WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1 \
  "$demo" --window --data "$work/data" >"$work/demo.log" 2>&1 &
demo_pid=$!

window=""
find_window() {
  window=$(xdotool search --onlyvisible --name '^keltar-demo$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
wait_for 20 find_window || fail "the demo's window did not appear"

shoot() { import -window "$window" "$work/shot.png" 2>/dev/null; }
# The colour at x,y of the last screenshot as "r g b" (0-255).
pixel() { convert "$work/shot.png" -format '%[fx:int(255*p{'"$1,$2"'}.r)] %[fx:int(255*p{'"$1,$2"'}.g)] %[fx:int(255*p{'"$1,$2"'}.b)]' info:; }
is_white() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "$r" -gt 235 ] && [ "$g" -gt 235 ] && [ "$b" -gt 235 ]; }
is_orange() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "$r" -gt 220 ] && [ "$g" -gt 90 ] && [ "$g" -lt 170 ] && [ "$b" -lt 80 ]; }
# White text in the left part of the game's first button: the player's name is wider than "登录".
name_on_button() {
  local brightest
  brightest=$(convert "$work/shot.png" -crop 36x20+122+314 +repage -colorspace gray -format '%[fx:int(255*maxima)]' info:)
  [ "$brightest" -gt 235 ]
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

game_shown() { shoot && is_orange 100 323 && ! is_white 187 230; }
wait_for 20 game_shown || fail "the game's main screen with its orange 登录 button did not show"
name_on_button && fail "the 登录 button already shows a name before any login"

click 187 323  # 登录
panel_shown() { shoot && is_white 187 230 && is_white 60 460 && is_orange 100 420; }
wait_for 15 panel_shown || fail "the login panel did not show after clicking 登录"
echo "login panel on screen"

# Dark text (not the light grey placeholder) in the left part of a field whose text line is at y.
typed_at() {
  local darkest
  darkest=$(convert "$work/shot.png" -crop 120x20+70+$(($1 - 10)) +repage -colorspace gray -format '%[fx:int(255*minima)]' info:)
  [ "$darkest" -lt 120 ]
}
# Taps the field at y and types `text`. The panel ignores taps while its entrance animation runs,
# and a busy machine may still be animating when the panel first looks settled, so a tap whose
# typing did not show is made again (at most three times).
type_into() {
  local y=$1 text=$2 try
  for try in 1 2 3; do
    click 187 "$y"
    xdotool type --delay 20 "$text"
    wait_for 3 eval 'shoot && typed_at '"$y" && return 0
  done
  fail "the field at y=$y did not take the typed text"
}
type_into 270 keltar_adult  # the account field
type_into 326 adult2026     # the password field
click 187 420  # 登 录

# The seeded notice may come first; its button closes it.
logged_in() {
  shoot || return 1
  if is_white 60 300 && is_orange 187 475; then click 187 475; return 1; fi
  grep -q "game: login success: user keltar_adult" "$work/demo.log" && is_orange 100 323 && name_on_button
}
wait_for 30 logged_in || fail "the game did not show the logged-in button, or no success callback was logged"
echo "logged in: the game's button shows the player's name; $(grep -m1 'game: login success' "$work/demo.log")"
