#!/usr/bin/env bash
# Takes the README's screenshots from the real program: starts vermio-mouse
# under Xvfb with the simulated mouse and a fresh home, clicks each page tab
# and saves the window as docs/images/window-PAGE.png; then the button page
# with the keyboard's focus ring on button 3, the button page with its
# function menu open, the lighting page with the colour panel in
# use, the Macro page with a recorded macro and the pop-up macro editor;
# then a second run whose mouse stops answering during OK, for the message
# that tells the user; last, the window on a display scaled by 2
# (QT_SCALE_FACTOR=2, as on a screen set to 200 %), drawn with the skins'
# pictures for 2x, as docs/images/window-buttons-2x.png.
#
# Usage: tools/take-screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/bin"
grab="$build/tools/vermio-screenshot"
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../../scripts/xvfb-session.sh
source scripts/xvfb-session.sh

start_xvfb

home="$tmp/home"
copy_data "$bin" "$home"
"$bin/vermio-mouse" --home "$home" --simulate="$tmp/mouse.bin" 2>/dev/null &
app=$!
pids+=($app)
wait_for 150 xdotool search --onlyvisible --name "^$title\$" || fail "the window did not appear"
window=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
# The program's windows on screen: the main window and any menu or pop-up,
# which may carry no name of their own.
visible() { xdotool search --onlyvisible --pid "$app"; }
# The window goes to the top of the screen, so that the menus below its
# buttons drop down in full and every picture shows all of it.
xdotool windowmove --sync "$window" 160 0
eval "$(xdotool getwindowgeometry --shell "$window")"

# Saves the smallest rectangle holding every visible window of the program
# (the main window, and an open menu or pop-up) as docs/images/NAME.png.
# The pointer moves away first, so that no element shows its hover look.
shoot() {
  local left=100000 top=100000 right=0 bottom=0 w
  read -r screen_w screen_h <<<"$(xdotool getdisplaygeometry)"
  xdotool mousemove $((screen_w - 10)) $((screen_h - 10))
  sleep 0.5
  for w in $(visible); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    left=$((X < left ? X : left))
    top=$((Y < top ? Y : top))
    right=$((X + WIDTH > right ? X + WIDTH : right))
    bottom=$((Y + HEIGHT > bottom ? Y + HEIGHT : bottom))
  done
  eval "$(xdotool getwindowgeometry --shell "$window")"
  "$grab" "docs/images/$1.png" --rect "$left,$top,$((right - left)),$((bottom - top))"
  echo "docs/images/$1.png"
}

mkdir -p docs/images
for page in Buttons:buttons Sensitivity:sensitivity Macro:macros "Mode Settings:lighting" Help:help; do
  click skin_config.ini "${page%%:*}"
  shoot "window-${page##*:}"
done

# The keyboard's focus ring: from the page tab, seven Tabs reach button 3,
# whose label and its twin in the table of all buttons carry the ring.
click skin_config.ini Buttons
xdotool key --delay 120 Tab Tab Tab Tab Tab Tab Tab
shoot window-buttons-focus

# The function menu of a button. Button 5's menu fits below it on the
# session's 800-pixel-high screen; the menu of a lower button would be moved
# up over its button.
click skin_config.ini Buttons
click skin_R4_main_control.ini Btn5
[ "$(visible | wc -l)" -ge 2 ] || fail "the function menu did not open"
shoot window-buttons-menu
xdotool key Escape
sleep 0.3

# The colour panel in use: custom colour chosen, then a colour picked.
click skin_config.ini "Mode Settings"
click skin_R4_color_control.ini "Custom Color"
read -r cx cy <<<"$(element_centre skin_R4_color_control.ini color_select)"
xdotool mousemove $((cx - 40)) $((cy - 20))
sleep 0.2
xdotool click 1
shoot window-lighting-panel

# A macro recorded on the Macro page with its delays: keypad 4, the grey Left
# arrow, keypad Enter, Enter and A, typed as raw key codes. OK saves it for
# the pop-up below.
page=skin_R4_macro_manager.ini
click skin_config.ini Macro
click $page BUTTON_New
xdotool type --delay 60 Demo
xdotool key 36
sleep 0.3
click $page BUTTON_Start_Record
xdotool windowfocus --sync "$window"
xdotool key --delay 150 83 113 104 36 38
sleep 0.3
click $page BUTTON_Start_Record
shoot window-macros-recorded
click $page BUTTON_OK

# The pop-up macro editor: button 5's menu, its fifth entry "Macro Key".
click skin_config.ini Buttons
click skin_R4_main_control.ini Btn5
xdotool key --delay 100 Down Down Down Down Down Return
# The pop-up is the other window of the program wider than a menu.
popup_window() {
  local w
  for w in $(visible); do
    [ "$w" != "$window" ] || continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -ge 400 ]; then echo "$w"; fi
  done
}
popup_open() { [ -n "$(popup_window)" ]; }
wait_for 50 popup_open || fail "the macro editor did not open"
shoot window-macro-editor
eval "$(xdotool getwindowgeometry --shell "$(popup_window)")"
click skin_macro_manager_pop.ini BUTTON_CANCEL "$X,$Y"
popup_closed() { [ -z "$(popup_window)" ]; }
wait_for 50 popup_closed || fail "the macro editor did not close"

# A write that fails: the program starts again on the same simulated mouse,
# which now holds the profile (73 reads, then the status request as command
# 74), and stops answering at command 77, the first write of button 4's page
# after OK has begun the write (75) and erased the page (76).
"$bin/vermio-mouse" --home "$home" Destroy
wait_for 50 bash -c "! kill -0 $app" || fail "the first run did not end"
"$bin/vermio-mouse" --home "$home" --simulate="$tmp/mouse.bin" --sim-fault=noack:77 2>/dev/null &
app=$!
pids+=($app)
wait_for 150 xdotool search --onlyvisible --name "^$title\$" || fail "the window did not appear again"
window=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
xdotool windowmove --sync "$window" 160 0
eval "$(xdotool getwindowgeometry --shell "$window")"
click skin_config.ini Buttons
# Button 4 becomes Middle Button, the menu's eighth entry.
click skin_R4_main_control.ini Btn4
xdotool key --delay 100 Down Down Down Down Down Down Down Down Return
sleep 0.3
click skin_config.ini BUTTON_OK
message_open() { xdotool search --onlyvisible --name "^The mouse was not updated"; }
wait_for 80 message_open || fail "the message of the failed write did not appear"
shoot window-write-failed
eval "$(xdotool getwindowgeometry --shell "$(message_open | head -n 1)")"
click skin_write_warn.ini BUTTON_OK "$X,$Y"

# The window at 2x, on a screen of its own large enough for it, with a fresh
# home and mouse.
"$bin/vermio-mouse" --home "$home" Destroy
wait_for 50 bash -c "! kill -0 $app" || fail "the second run did not end"
start_xvfb 2560x1600
home="$tmp/home-2x"
copy_data "$bin" "$home"
QT_SCALE_FACTOR=2 "$bin/vermio-mouse" --home "$home" --simulate="$tmp/mouse-2x.bin" 2>/dev/null &
app=$!
pids+=($app)
wait_for 150 xdotool search --onlyvisible --name "^$title\$" || fail "the window did not appear at 2x"
window=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
xdotool windowmove --sync "$window" 0 0
sleep 0.5
shoot window-buttons-2x
