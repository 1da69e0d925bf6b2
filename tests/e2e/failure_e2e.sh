#!/usr/bin/env bash
# End-to-end check of failed writes in the real program under Xvfb, with a
# simulated mouse that already holds the active profile:
#  1. OK while the mouse stops acknowledging: the skinned message appears,
#     the window stays with the edit, and a second OK leaves the mouse's
#     memory byte for byte as the profile file says.
#  2. Apply while the mouse is pulled out: the window hides, the edit is in
#     the profile file, and plugging the mouse back in (SIGUSR1) rewrites it.
#
# Usage: failure_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
title="Vermio USB R4 Gaming Mouse"
message_title="The mouse was not updated"

# shellcheck source=../../scripts/xvfb-session.sh
source "$(dirname "$0")/../../scripts/xvfb-session.sh"

start_xvfb

home="$tmp/home"
copy_data "$bin" "$home"
memory="$tmp/mouse.bin"
profile="$home/config/Default1.pro"
visible() { xdotool search --onlyvisible --name "^$title\$"; }
dialog() { xdotool search --onlyvisible --name "^$message_title"; }
# count bytes of FILE from OFFSET as hex pairs.
hex() { od -An -tx1 -v -j "$2" -N "$3" "$1" | tr -d ' \n'; }
# The mouse's memory (header block, then button area) against the device
# image in profile 1's file (header at 9900, pages at 5804).
mouse_holds_profile() {
  [ "$(hex "$memory" 0 4156)" = "$(hex "$profile" 9900 60)$(hex "$profile" 5804 4096)" ]
}
# Opens button N's function menu and takes its Kth visible entry.
choose_function() {
  click skin_R4_main_control.ini "Btn$1"
  local keys=()
  for ((k = 0; k < $2; k++)); do keys+=(Down); done
  xdotool key --delay 100 "${keys[@]}" Return
  sleep 0.3
}

start_app() {
  "$bin/vermio-mouse" --home "$home" --simulate="$memory" "$@" &
  app=$!
  pids+=($app)
  wait_for 150 visible || fail "the window did not appear"
  window=$(visible | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

end_app() {
  "$bin/vermio-mouse" --home "$home" Destroy || fail "Destroy failed"
  wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the program"
}

# 0. A first run writes the erased mouse; from here on it is in step.
start_app
wait_for 50 mouse_holds_profile || fail "the first arrival did not synchronise the mouse"
end_app
# Xvfb has no tray; the note on the first close is another test's business.
sed -i 's/^\[Setting\]\r\?$/&\nNoTrayNote=1/' "$home/config.ini"
grep -q '^NoTrayNote=1' "$home/config.ini" || fail "could not turn the no-tray note off"

# 1. Commands: 1..73 read the mouse, 74 asks for the status; OK sends 75
# begin, 76 erases button 4's page and 77 writes its first piece, which the
# mouse carries out without answering.
start_app --sim-fault=noack:77
# The eighth entry of the menu: Middle Button.
choose_function 4 8
click skin_config.ini BUTTON_OK
wait_for 80 dialog || fail "no message after the failed OK"
visible >/dev/null || fail "the window hid after a failed OK"
[ "$(hex "$profile" $((5804 + 3 * 512)) 6)" = "000f00010420" ] || fail "the edit is not in the profile file"
mouse_holds_profile && fail "the mouse should not hold the edit yet"
eval "$(xdotool getwindowgeometry --shell "$(dialog | head -n 1)")"
click skin_write_warn.ini BUTTON_OK "$X,$Y"
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^$message_title'" || fail "the message did not close"
eval "$(xdotool getwindowgeometry --shell "$window")"
click skin_config.ini BUTTON_OK
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^$title\$'" || fail "the second OK did not hide the window"
wait_for 50 mouse_holds_profile || fail "the second OK did not rewrite the mouse"
[ "$(hex "$memory" $((60 + 3 * 512)) 6)" = "000f00010420" ] || fail "button 4 is not Middle Button on the mouse"
end_app

# 2. Apply sends 75 begin, 76 erases button 5's page, and the mouse is
# pulled out after 77.
start_app --sim-fault=unplug:77
# The seventh entry of the menu: Right Click.
choose_function 5 7
click skin_config.ini BUTTON_APPLY
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^$title\$'" || fail "the unplug did not hide the window"
[ "$(hex "$profile" $((5804 + 4 * 512)) 6)" = "000e00010220" ] || fail "the applied edit is not in the profile file"
mouse_holds_profile && fail "the mouse should not hold the edit yet"
kill -USR1 "$app"
wait_for 100 mouse_holds_profile || fail "the next arrival did not write the edit"
[ "$(hex "$memory" $((60 + 4 * 512)) 6)" = "000e00010220" ] || fail "button 5 is not Right Click on the mouse"
end_app

echo "1 passed, 0 failed"
