#!/usr/bin/env bash
# End-to-end check of macro recording in the real program under Xvfb: on the
# Macro page a new macro records raw key codes typed with xdotool, and OK
# saves it to config/macro.qor, whose bytes are checked against the words
# written out below.
#
# Usage: record_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../../scripts/xvfb-session.sh
source "$(dirname "$0")/../../scripts/xvfb-session.sh"

start_xvfb

home="$tmp/home"
copy_data "$bin" "$home"
macros="$home/config/macro.qor"
visible() { xdotool search --onlyvisible --name "^$title\$"; }

"$bin/vermio-mouse" --home "$home" --simulate="$tmp/mouse.bin" &
pids+=($!)
wait_for 150 visible || fail "the window did not appear"
window=$(visible | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"

page=skin_R4_macro_manager.ini

# 1. A new macro named "Keys", without delay rows.
click skin_config.ini Macro
click $page BUTTON_New
xdotool type --delay 60 Keys
xdotool key 36
sleep 0.3
click $page BUTTON_Delay_OFF

# 2. Record raw key codes: keypad 4 (NumLock is off on a fresh Xvfb; with it
# on the key would still be keypad 4), the grey Left arrow, keypad Enter, the
# main Enter, then A held down past the auto-repeat delay. Keys are recorded
# only while the program's window is the active one.
click $page BUTTON_Start_Record
xdotool windowfocus --sync "$window"
xdotool key --delay 120 83 113 104 36
xdotool keydown 38
sleep 1.2
xdotool keyup 38
sleep 0.3
click $page BUTTON_Start_Record
# After the recording has stopped, keys add nothing.
xdotool key --delay 120 39 36
click $page BUTTON_OK

# 3. The saved macro file: 29504 bytes, one macro, checksum 0x8033 plus every
# byte before it.
byte() { od -An -tu1 -j "$1" -N 1 "$macros" | tr -d ' '; }
u16() { echo $(($(byte "$1") + 256 * $(byte $(($1 + 1))))); }
saved() { [ "$(stat -c %s "$macros")" -eq 29504 ] && [ "$(u16 0)" -eq 1 ]; }
wait_for 50 saved || fail "OK did not save one macro"
sum=$(od -An -tu1 -v -N 29502 "$macros" | tr -s ' ' '\n' | awk '{ s += $1 } END { print s }')
[ $(((0x8033 + sum) & 0xFFFF)) -eq "$(u16 29502)" ] || fail "bad checksum"

# Macro 0 starts at offset 2: the name in UTF-16LE, the delay flags at +33
# (delays off: bit 2 alone), the function row at +41: category 8, caption 7
# ("Assign Macro"), repeat 1, word count, then the words.
record=2
name=$(od -An -tx1 -j $record -N 10 "$macros" | tr -d ' \n')
[ "$name" = 4b006500790073000000 ] || fail "name bytes $name, expected \"Keys\" and a NUL"
[ "$(byte $((record + 33)))" -eq 4 ] || fail "delay flags $(byte $((record + 33))), expected 4"
row=$((record + 41))
[ "$(byte "$row")" -eq 8 ] && [ "$(byte $((row + 1)))" -eq 7 ] && [ "$(byte $((row + 2)))" -eq 1 ] ||
  fail "row header $(byte "$row") $(byte $((row + 1))) $(byte $((row + 2))), expected 8 7 1"

# Press and release of each key; A is pressed once and released once however
# long it auto-repeats.
expected=(
  0x005C 0x405C # keypad 4: "NPAD 4"
  0x0050 0x4050 # grey Left: "Left"
  0x0058 0x4058 # keypad Enter: "NPAD Enter"
  0x0028 0x4028 # main Enter: "Enter"
  0x0004 0x4004 # A
)
count=$(byte $((row + 3)))
words=()
for ((i = 0; i < count; i++)); do
  words+=("$(printf '0x%04X' "$(u16 $((row + 4 + 2 * i)))")")
done
[ "${words[*]}" = "${expected[*]}" ] ||
  fail "recorded words: ${words[*]:-none}; expected: ${expected[*]}"

echo "1 passed, 0 failed"
