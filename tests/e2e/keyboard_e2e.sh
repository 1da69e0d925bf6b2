#!/usr/bin/env bash
# The real program with the simulated mouse under Xvfb, driven by the
# keyboard alone: xdotool sends keys, never a pointer event.
#
#  1. Tab reaches button 3's label on the Buttons page; Return opens its
#     function menu, which starts on its first entry.
#  2. Each editor the menu opens is left with the keyboard: "Combo Key"
#     (its key edit, armed with Return, takes Escape as the key; the next
#     Escape cancels), "Keyboard keys", "Mouse click" and "Macro Key"
#     (Escape cancels them). Button 3 keeps its function.
#  3. "Double Click" chosen from the menu and OK pressed: the simulated
#     mouse's memory holds the function byte for byte, and the window hides;
#     Return closes the note that the program keeps running.
#
# The function menu's entries that show, from the top: Multimedia, DPI
# Switch, Windows, Basic Commands (each a sub-menu), Macro Key, Left Click,
# Right Click, Middle Button, Double Click, Keyboard keys, Mouse click, Combo
# Key, ... The keyboard's stops on the Buttons page, from the first: the five
# page tabs (one stop, the shown one), minimise, close, the profile tabs (one
# stop), buttons 1 to 8, Create, Load, Save, Edit, Reset, Cancel, Apply, OK.
#
# Usage: keyboard_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
title="Vermio USB R4 Gaming Mouse"
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../scripts/xvfb-session.sh
source "$here/../../scripts/xvfb-session.sh"
start_xvfb

home="$tmp/home"
copy_data "$bin" "$home"
memory="$tmp/mouse.bin"
log="$tmp/commands.log"
"$bin/vermio-mouse" --home "$home" --simulate="$memory" --sim-log="$log" 2>"$tmp/app.log" &
app=$!
pids+=($app)

shown() { xdotool search --onlyvisible --name "^${1:-$title}\$" >/dev/null; }
gone() { ! shown "$@"; }
keys() {
  local k
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.1
  done
}
# Presses key n times.
repeat() {
  local i
  for ((i = 0; i < $2; i++)); do keys "$1"; done
}

wait_for 200 shown || { cat "$tmp/app.log" >&2; fail "the window did not appear"; }
wait_for 100 bash -c "[ -f '$log' ] && [ \$(wc -l <'$log') -ge 158 ]" || fail "the mouse was not synchronised"
sleep 0.3

# Button 3's page (0xC400) starts at byte 60 + 2 x 512 of the memory file.
row() { od -An -tx1 -j 1084 -N 12 "$memory" 2>/dev/null | tr -d ' \n'; }
# The default profile's Middle Button: category 0, caption 15, repeat 0, one
# word 0x2004.
middle=000f000104200000
[ "$(row | cut -c1-16)" = "$middle" ] || fail "button 3 holds $(row) before the test"

# 1. Seven stops to button 3: the page tab, minimise, close, the profile
# tab, buttons 1, 2 and 3.
repeat Tab 7
# Opens the menu from button 3; then down to the entry at position $1 and
# Return.
choose() {
  keys Return
  sleep 0.3
  repeat Down $(($1 - 1))
  keys Return
}

# 2. The editors, each left with the keyboard.
choose 12
wait_for 50 shown "Key Combination" || fail "Combo Key did not open its editor"
keys Return Escape
sleep 0.3
shown "Key Combination" || fail "the armed key edit did not take Escape as its key"
keys Escape
wait_for 50 gone "Key Combination" || fail "Escape did not cancel the Combo Key editor"
for editor in "10:Key Repeat" "11:Mouse Click Repeat" "5:Macro Key"; do
  choose "${editor%%:*}"
  wait_for 50 shown "${editor#*:}" || fail "entry ${editor%%:*} did not open ${editor#*:}"
  keys Escape
  wait_for 50 gone "${editor#*:}" || fail "Escape did not cancel ${editor#*:}"
done
sleep 0.3
[ "$(row | cut -c1-16)" = "$middle" ] || fail "a cancelled editor changed button 3: $(row)"

# 3. The focus came back to button 3 after each editor: Double Click there,
# then Shift+Tab round the start of the order to OK, and Return.
choose 9
sleep 0.3
repeat shift+Tab 7
keys Return
# The catalogue's Double Click: category 0, caption 16, repeat 2, four words
# 0x2001 0xC014 0x6001 0xC014.
written() { [ "$(row)" = 00100204012014c0016014c0 ]; }
wait_for 100 written || fail "button 3 holds $(row) in the mouse, expected Double Click"
grep -q '^6 C400 ' "$log" || fail "no write of button 3's page"
# Bare Xvfb has no tray: closing the window says that the program keeps
# running, in a note whose default button Return presses.
wait_for 100 shown "Still running" || fail "closing on a desktop without a tray said nothing"
keys Return
wait_for 50 gone "Still running" || fail "Return did not close the note"
wait_for 50 gone || fail "OK did not close the window"

"$bin/vermio-mouse" --home "$home" Destroy
wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the program"
echo "1 passed, 0 failed"
