#!/usr/bin/env bash
# The real program on a scaled display (QT_SCALE_FACTOR 2, then 1.5) under
# Xvfb with the simulated mouse: the window is the skin's size times the
# scale, a click on a button label opens its function menu under it, a click
# on "Double Click" in the menu and on OK write the function into the
# simulated mouse, and the skinned note that the program keeps running (Xvfb
# has no tray) takes its click too. Every click is placed at the skin's
# pixels times the scale, as a user's pointer would be.
#
# Usage: scaled_window_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../../scripts/xvfb-session.sh
source "$(dirname "$0")/../../scripts/xvfb-session.sh"

start_xvfb 2560x1600

window_rect() {
  local w
  w=$(xdotool search --onlyvisible --name "^${1:-$title}\$" | head -n 1)
  [ -n "$w" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$w")"
  echo "$X $Y $WIDTH $HEIGHT"
}
shown() { window_rect >/dev/null; }
hidden() { ! window_rect >/dev/null; }

frame_bmp="$bin/skins/$(grep -m1 '^Normal=' "$bin/skins/skin_config.ini" | cut -d= -f2 | tr -d '\r')"
skin_w=$(od -An -tu4 -j18 -N4 "$frame_bmp" | tr -d ' ')
skin_h=$(od -An -tu4 -j22 -N4 "$frame_bmp" | tr -d ' ')
page=skin_R4_main_control.ini
IFS=, read -r _ _ ptop _ _ <<<"$(grep -E '=Page position,' "$bin/skins/skin_config.ini" | cut -d= -f2)"
IFS=, read -r _ _ btop _ bheight <<<"$(grep -E '=Btn6,' "$bin/skins/$page" | cut -d= -f2)"

for scale in 2 1.5; do
  export QT_SCALE_FACTOR=$scale
  home="$tmp/home-$scale"
  copy_data "$bin" "$home"
  memory="$tmp/mouse-$scale.bin"
  log="$tmp/commands-$scale.log"
  "$bin/vermio-mouse" --home "$home" --simulate="$memory" --sim-log="$log" 2>"$tmp/app-$scale.log" &
  app=$!
  pids+=($app)

  wait_for 200 shown || { cat "$tmp/app-$scale.log" >&2; fail "at $scale: the window did not appear"; }
  read -r X Y width height <<<"$(window_rect)"
  [ "$width" -eq "$(scaled "$skin_w")" ] && [ "$height" -eq "$(scaled "$skin_h")" ] \
    || fail "at $scale: the window is ${width}x$height, its skin ${skin_w}x$skin_h"
  wait_for 100 bash -c "[ -f '$log' ] && [ \$(wc -l <'$log') -ge 158 ]" \
    || fail "at $scale: the mouse was not synchronised"

  # Button 6's menu drops from its label; "Double Click" is its ninth entry,
  # each 19 skin pixels high below a border of 2.
  click "$page" Btn6
  read -r mx _ <<<"$(element_centre "$page" Btn6)"
  xdotool mousemove "$mx" $((Y + $(scaled $((ptop + btop + bheight + 2 + 8 * 19 + 9)))))
  sleep 0.2
  xdotool click 1
  sleep 0.4
  click skin_config.ini BUTTON_OK
  row() { od -An -tx1 -j 2620 -N 12 "$memory" 2>/dev/null | tr -d ' \n'; }
  written() { [ "$(row)" = 00100204012014c0016014c0 ]; }
  wait_for 100 written || fail "at $scale: button 6 holds $(row) in the mouse, expected Double Click"

  wait_for 100 window_rect "Still running" || fail "at $scale: closing said nothing"
  read -r nx ny _ _ <<<"$(window_rect "Still running")"
  click skin_no_tray_note.ini BUTTON_OK "$nx,$ny"
  wait_for 50 hidden || fail "at $scale: OK on the note did not close it and the window"

  "$bin/vermio-mouse" --home "$home" Destroy
  wait_for 50 bash -c "! kill -0 $app" || fail "at $scale: Destroy did not end the program"
done
echo "1 passed, 0 failed"
