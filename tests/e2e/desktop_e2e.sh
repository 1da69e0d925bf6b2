#!/usr/bin/env bash
# One scenario of the real program with the simulated mouse, on three kinds of
# desktop: a headless Wayland compositor (sway, with a virtual pointer and
# keyboard), Xvfb with a window manager (openbox), and bare Xvfb.
#
#  1. The window appears at the size of its skin (floating and undecorated
#     under the compositor, without a frame under the window manager).
#  2. A click on a button of the Buttons page opens the function menu under
#     it; a click on "Double Click" in it and OK write the function into the
#     simulated mouse's memory file.
#  3. A press on a bare part of the window and a move drag the window along.
#  4. Keys recorded on the Macro page arrive as their virtual keys.
#  5. Under the window manager, the minimise element minimises the window and
#     a second start brings it back.
#  On the X servers, which have no tray, closing the window in step 2 shows
#  the note that the program keeps running.
#  Under the compositor, a StatusNotifierItem watcher on a private session bus
#  stands for the desktop's tray; it starts after the program, and the tray
#  icon and its menu still register with it. There the window's app id is the
#  desktop entry's name and the start prints nothing on stderr.
#
# Keys are given as Linux input codes; X11 keycodes are those plus 8.
#
# sway refuses to run as root: run as root, the script runs itself again as
# an unprivileged user of its own, with a copy of the program that user can
# read.
#
# Usage: desktop_e2e.sh sway|openbox|bare BIN_DIR HELPER_DIR
set -euo pipefail
mode=$1
bin=$2
helpers=$3
title="Vermio USB R4 Gaming Mouse"
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../scripts/xvfb-session.sh
source "$here/../../scripts/xvfb-session.sh"

run_as_user() {
  local user=vermio-e2e stage="$tmp/stage"
  id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  mkdir -p "$stage/bin" "$stage/helpers" "$stage/tests/e2e" "$stage/scripts" "$stage/home"
  cp -r "$bin/vermio-mouse" "$bin/skins" "$bin/Icon.ico" "$bin/IconUnplug.ico" "$stage/bin/"
  cp "$helpers/vermio-wayland-input" "$helpers/vermio-tray-watcher" "$stage/helpers/"
  cp "$0" "$stage/tests/e2e/"
  cp "$here/../../scripts/xvfb-session.sh" "$stage/scripts/"
  chmod -R a+rX "$tmp"
  chown "$user" "$stage/home"
  local status=0
  setpriv --reuid="$user" --regid="$user" --clear-groups \
    env -i PATH="$PATH" HOME="$stage/home" LANG=C.UTF-8 \
    bash "$stage/tests/e2e/$(basename "$0")" "$mode" "$stage/bin" "$stage/helpers" || status=$?
  exit "$status"
}

if [ "$mode" = sway ] && [ "$(id -u)" -eq 0 ]; then
  run_as_user
fi

# --- The desktop ------------------------------------------------------------

start_sway() {
  export XDG_RUNTIME_DIR="$tmp/run"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  printf 'output HEADLESS-1 resolution 1280x800 position 0 0\nxwayland disable\n' >"$tmp/sway.cfg"
  WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$tmp/sway.cfg" >"$tmp/sway.log" 2>&1 &
  pids+=($!)
  sway_ready() { compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" && compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock"; }
  wait_for 150 sway_ready || { cat "$tmp/sway.log" >&2; fail "sway did not start"; }
  SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n 1)
  local lock
  lock=$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" | head -n 1)
  WAYLAND_DISPLAY=$(basename "$lock" .lock)
  export SWAYSOCK WAYLAND_DISPLAY
  wait_for 50 swaymsg -t get_outputs || fail "sway does not answer"
  # The virtual pointer and keyboard, fed one command a line.
  coproc INPUT { exec "$helpers/vermio-wayland-input" 1280 800 2>"$tmp/input.log"; }
  pids+=("$INPUT_PID")
  local line=""
  read -r -t 20 line <&"${INPUT[0]}" || true
  [ "$line" = ready ] || { cat "$tmp/input.log" >&2; fail "the input helper did not start"; }
}

send_input() {
  local reply=""
  echo "$*" >&"${INPUT[1]}"
  read -r -t 20 reply <&"${INPUT[0]}" || true
  [ "$reply" = ok ] || fail "input helper: '$*' answered '$reply'"
}

start_openbox() {
  # openbox can still be refused by a server that has just taken the display
  # number of one that went away; then it ends at once, and the pair is
  # started again.
  local attempt wm
  for attempt in 1 2 3; do
    start_xvfb
    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    wm=$!
    pids+=($wm)
    # The window manager is up once it names itself on the root window; on a
    # busy machine that can take a while.
    local i
    for ((i = 0; i < 300 && $(kill -0 "$wm" 2>/dev/null && echo 1 || echo 0); i++)); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        return 0
      fi
      sleep 0.1
    done
    cat "$tmp/openbox.log" >&2
    kill "$wm" 2>/dev/null || true
    kill "${pids[-2]}" 2>/dev/null || true
    echo "openbox attempt $attempt did not start; trying again" >&2
  done
  fail "openbox did not start"
}

start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$tmp/bus" >"$tmp/bus.log" 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/bus"
  wait_for 100 test -S "$tmp/bus" || fail "no session bus"
}

start_tray_watcher() {
  "$helpers/vermio-tray-watcher" >"$tmp/tray.txt" 2>&1 &
  pids+=($!)
  wait_for 100 grep -qx ready "$tmp/tray.txt" || { cat "$tmp/tray.txt" >&2; fail "no tray watcher"; }
}

if [ "$mode" = sway ]; then
  start_sway
  start_session_bus
  pointer_move() { send_input move "$1" "$2"; }
  pointer_down() { send_input down; }
  pointer_up() { send_input up; }
  key_tap() { local k; for k in "$@"; do send_input key "$k"; sleep 0.12; done; }
  key_down() { send_input keydown "$1"; }
  key_up() { send_input keyup "$1"; }
  # x y width height of the window with that title (default: the main
  # window), when it is shown.
  window_rect() {
    local rect
    rect=$(swaymsg -t get_tree | jq -r --arg t "${1:-$title}" \
      '.. | objects | select(.name? == $t and .visible? == true)
       | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"' | head -n 1)
    [ -n "$rect" ] && echo "$rect"
  }
else
  if [ "$mode" = openbox ]; then start_openbox; else start_xvfb; fi
  pointer_move() { xdotool mousemove "$1" "$2"; }
  pointer_down() { xdotool mousedown 1; }
  pointer_up() { xdotool mouseup 1; }
  key_tap() { local k; for k in "$@"; do xdotool key $((k + 8)); sleep 0.12; done; }
  key_down() { xdotool keydown $(($1 + 8)); }
  key_up() { xdotool keyup $(($1 + 8)); }
  window_rect() {
    local w
    w=$(xdotool search --onlyvisible --name "^${1:-$title}\$" | head -n 1)
    [ -n "$w" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$w")"
    echo "$X $Y $WIDTH $HEIGHT"
  }
fi

shown() { window_rect >/dev/null; }
hidden() { ! window_rect >/dev/null; }
# Reads the main window's corner into X and Y (as element_centre wants them).
locate() { read -r X Y _ _ <<<"$(window_rect)"; }
click_at() {
  pointer_move "$1" "$2"
  sleep 0.2
  pointer_down
  pointer_up
  sleep 0.4
}
click() {
  local cx cy
  read -r cx cy <<<"$(element_centre "$@")"
  click_at "$cx" "$cy"
}

home="$tmp/home"
copy_data "$bin" "$home"
memory="$tmp/mouse.bin"
log="$tmp/commands.log"
"$bin/vermio-mouse" --home "$home" --simulate="$memory" --sim-log="$log" 2>"$tmp/app.log" &
app=$!
pids+=($app)

# 1. The window, as large as the frame's picture (the width and height of a
# bitmap are the little-endian words at bytes 18 and 22).
wait_for 200 shown || { cat "$tmp/app.log" >&2; fail "the window did not appear"; }
frame_bmp="$bin/skins/$(grep -m1 '^Normal=' "$bin/skins/skin_config.ini" | cut -d= -f2 | tr -d '\r')"
skin_w=$(od -An -tu4 -j18 -N4 "$frame_bmp" | tr -d ' ')
skin_h=$(od -An -tu4 -j22 -N4 "$frame_bmp" | tr -d ' ')
read -r _ _ width height <<<"$(window_rect)"
[ "$width" -eq "$skin_w" ] && [ "$height" -eq "$skin_h" ] \
  || fail "window is ${width}x$height, its skin ${skin_w}x$skin_h"
if [ "$mode" = sway ]; then
  swaymsg -t get_tree | jq -e --arg t "$title" \
    '[.. | objects | select(.name? == $t and .visible? == true)] | .[0]
     | .type == "floating_con" and (.border == "csd" or .border == "none")' \
    >/dev/null || fail "the window is tiled or decorated by the compositor"
elif [ "$mode" = openbox ]; then
  w=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
  xprop -id "$w" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0' \
    || fail "the window manager framed the window: $(xprop -id "$w" _NET_FRAME_EXTENTS)"
fi
wait_for 100 bash -c "[ -f '$log' ] && [ \$(wc -l <'$log') -ge 158 ]" || fail "the mouse was not synchronised"
if [ "$mode" = sway ]; then
  # The window carries the desktop entry's name as its app id, and the start
  # printed nothing: no warning from the program or from Qt.
  swaymsg -t get_tree | jq -e --arg t "$title" \
    '[.. | objects | select(.name? == $t and .visible? == true)] | .[0]
     | .app_id == "io.github.vermio.VermioMouse"' >/dev/null \
    || fail "app id: $(swaymsg -t get_tree | jq -c --arg t "$title" '[.. | objects | select(.name? == $t)] | .[0].app_id')"
  [ ! -s "$tmp/app.log" ] || { cat "$tmp/app.log" >&2; fail "the start printed on stderr"; }
  # The tray's host starts after the program, as a desktop shell may at
  # login: the icon, shown once the mouse is connected, still registers, with
  # its menu.
  start_tray_watcher
  wait_for 100 grep -q '^menu ' "$tmp/tray.txt" || { cat "$tmp/tray.txt" >&2; fail "no tray icon registered"; }
  grep -q '^item Active ' "$tmp/tray.txt" || fail "tray $(grep '^item' "$tmp/tray.txt")"
  grep -qx "tooltip $title" "$tmp/tray.txt" || fail "tray $(grep '^tooltip' "$tmp/tray.txt")"
  grep -q '^icon [1-9][0-9]*x[1-9]' "$tmp/tray.txt" || fail "tray icon without a picture"
  grep -qx 'menu Configuration|-|Exit' "$tmp/tray.txt" || fail "tray $(grep '^menu' "$tmp/tray.txt")"
fi

# 2. Button 6's function menu drops from its label; its entries are 19 pixels
# high below a 2-pixel border, and "Double Click" is the ninth.
page=skin_R4_main_control.ini
locate
IFS=, read -r _ pleft ptop _ _ <<<"$(grep -E '=Page position,' "$bin/skins/skin_config.ini" | cut -d= -f2)"
IFS=, read -r _ bleft btop bwidth bheight <<<"$(grep -E '=Btn6,' "$bin/skins/$page" | cut -d= -f2)"
click "$page" Btn6
click_at $((X + pleft + bleft + bwidth / 2)) $((Y + ptop + btop + bheight + 2 + 8 * 19 + 9))
click skin_config.ini BUTTON_OK
# Button 6's page (0xCA00) starts at byte 60 + 5 x 512 of the memory file with
# the row: category 0, caption 16, repeat 2, four words 0x2001 0xC014 0x6001
# 0xC014.
row() { od -An -tx1 -j 2620 -N 12 "$memory" 2>/dev/null | tr -d ' \n'; }
written() { [ "$(row)" = 00100204012014c0016014c0 ]; }
wait_for 100 written || fail "button 6 holds $(row) in the mouse, expected Double Click"
grep -q '^6 CA00 ' "$log" || fail "no write of button 6's page"
# Without a tray (no watcher on the bare X servers), closing the window says
# that the program keeps running; "don't show again" is kept in config.ini.
if [ "$mode" != sway ]; then
  note="Still running"
  wait_for 100 window_rect "$note" || fail "closing on a desktop without a tray said nothing"
  read -r nx ny _ _ <<<"$(window_rect "$note")"
  click skin_no_tray_note.ini "Check Dont Show Again" "$nx,$ny"
  click skin_no_tray_note.ini BUTTON_OK "$nx,$ny"
  tr -d '\r' <"$home/config.ini" | grep -qx 'NoTrayNote=1' || fail "\"don't show again\" was not kept"
fi
wait_for 50 hidden || fail "OK did not hide the window"

# A second start shows the window again.
"$bin/vermio-mouse" --home "$home" 2>>"$tmp/app.log" || fail "second start failed"
wait_for 100 shown || fail "the second start did not show the window"
sleep 0.5

# 3. Drag from a bare part of the frame (beside the logo).
read -r x0 y0 _ _ <<<"$(window_rect)"
pointer_move $((x0 + 220)) $((y0 + 30))
sleep 0.2
pointer_down
for step in 1 2 3 4 5; do
  pointer_move $((x0 + 220 + 24 * step)) $((y0 + 30 + 12 * step))
  sleep 0.1
done
pointer_up
# Where the window system moves the window, it does so from the moment the
# program has asked it to, which may come after the first step.
moved() {
  read -r x1 y1 _ _ <<<"$(window_rect)"
  local dx=$((x1 - x0)) dy=$((y1 - y0))
  [ "$dx" -ge 96 ] && [ "$dx" -le 120 ] && [ "$dy" -eq $((dx / 2)) ]
}
wait_for 50 moved || fail "the window did not follow the drag: from $x0,$y0 to $(window_rect)"

# 4. A new macro "keys" without delays records keypad 4 (NumLock off), the
# grey Left arrow, keypad Enter, the main Enter, and A held past the
# auto-repeat delay; OK saves it.
macros="$home/config/macro.qor"
mpage=skin_R4_macro_manager.ini
locate
click skin_config.ini Macro
click $mpage BUTTON_New
key_tap 37 18 21 31 28
sleep 0.3
click $mpage BUTTON_Delay_OFF
click $mpage BUTTON_Start_Record
key_tap 75 105 96 28
key_down 30
sleep 1.2
key_up 30
sleep 0.3
click $mpage BUTTON_Start_Record
key_tap 31 28
click $mpage BUTTON_OK

byte() { od -An -tu1 -j "$1" -N 1 "$macros" | tr -d ' '; }
u16() { echo $(($(byte "$1") + 256 * $(byte $(($1 + 1))))); }
saved() { [ "$(stat -c %s "$macros")" -eq 29504 ] && [ "$(u16 0)" -eq 1 ]; }
wait_for 50 saved || fail "OK did not save one macro"
name=$(od -An -tx1 -j 2 -N 10 "$macros" | tr -d ' \n')
[ "$name" = 6b006500790073000000 ] || fail "name bytes $name, expected \"keys\""
row=43
expected=(0x005C 0x405C 0x0050 0x4050 0x0058 0x4058 0x0028 0x4028 0x0004 0x4004)
count=$(byte $((row + 3)))
words=()
for ((i = 0; i < count; i++)); do
  words+=("$(printf '0x%04X' "$(u16 $((row + 4 + 2 * i)))")")
done
[ "${words[*]}" = "${expected[*]}" ] || fail "recorded words: ${words[*]:-none}; expected: ${expected[*]}"

# 5. Minimise, where a window manager minimises: the window goes, a second
# start brings it back.
if [ "$mode" = openbox ]; then
  locate
  click skin_config.ini BUTTON_MIN
  wait_for 50 hidden || fail "the minimise element did not minimise the window"
  "$bin/vermio-mouse" --home "$home" 2>>"$tmp/app.log" || fail "a start while minimised failed"
  wait_for 100 shown || fail "a second start did not bring the minimised window back"
fi

"$bin/vermio-mouse" --home "$home" Destroy
wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the program"
echo "1 passed, 0 failed"
