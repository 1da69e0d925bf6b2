#!/usr/bin/env bash
# End-to-end check of the real program under Xvfb with the simulated mouse:
# the window appears on arrival, OK writes and hides it (after the note that
# the program keeps running, as Xvfb has no tray), a second start shows
# it again, "Destroy" ends the running instance, "Hide" keeps the window
# hidden when the mouse arrives, and --home on an empty folder starts with the
# built skins.
#
# Usage: window_e2e.sh BIN_DIR TOOLS_DIR
set -euo pipefail
bin=$1
tools=$2
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../../scripts/xvfb-session.sh
source "$(dirname "$0")/../../scripts/xvfb-session.sh"

start_xvfb

# --home stands for the program's folder: it holds the skins and icons too.
home="$tmp/home"
copy_data "$bin" "$home"
memory="$tmp/mouse.bin"
log="$tmp/commands.log"
visible() { xdotool search --onlyvisible --name "^$title\$"; }
log_lines() { [ -f "$log" ] && wc -l <"$log" || echo 0; }

# 1. Arrival shows the window after the mouse was read and written.
"$bin/vermio-mouse" --home "$home" --simulate="$memory" --sim-log="$log" &
app=$!
pids+=($app)
wait_for 150 visible || fail "the window did not appear"
window=$(visible | head -n 1)
[ "$(log_lines)" -eq 158 ] || fail "expected 158 commands on arrival, saw $(log_lines)"
"$tools/vermio-screenshot" "$tmp/window.png" || fail "no screenshot"
[ -s "$tmp/window.png" ] || fail "empty screenshot"
[ -f "$home/config/Default1.pro" ] || fail "profile files not written"

# 2. OK writes (nothing changed: begin and end) and hides the window.
ok=$(grep -E '=BUTTON_OK,' "$bin/skins/skin_config.ini" | head -n 1 | cut -d= -f2)
IFS=, read -r _ left top width height <<<"$ok"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + left + width / 2)) $((Y + top + height / 2))
sleep 0.3
xdotool click 1
# Xvfb has no tray: the first close says that the program keeps running.
note=$(xdotool search --sync --onlyvisible --name '^Still running$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$note")"
click skin_no_tray_note.ini BUTTON_OK "$X,$Y"
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^$title\$'" || fail "OK did not hide the window"
[ "$(log_lines)" -eq 160 ] || fail "expected 160 commands after OK, saw $(log_lines)"
[ "$(stat -c %s "$memory")" -eq 4156 ] || fail "memory file not saved"
tail -n 2 "$log" | tr '\n' ' ' | grep -q '^2 0000 0 7 0000 0 $' || fail "OK did not send begin and end"

# 3. A second start shows the running instance and ends by itself.
"$bin/vermio-mouse" --home "$home" || fail "second start failed"
wait_for 50 visible || fail "the second start did not show the window"
kill -0 "$app" || fail "the first instance ended"

# 4. Destroy ends the running instance.
"$bin/vermio-mouse" --home "$home" Destroy
wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the running instance"

# 5. Hide: the mouse is synchronised but the window stays hidden.
rm -f "$log"
"$bin/vermio-mouse" --home "$home" --simulate="$memory" --sim-log="$log" Hide &
hidden=$!
pids+=($hidden)
wait_for 150 bash -c "[ -f '$log' ] && [ \$(wc -l <'$log') -ge 73 ]" || fail "the hidden start did not read the mouse"
sleep 0.5
if visible; then fail "Hide showed the window"; fi
"$bin/vermio-mouse" --home "$home" Destroy
wait_for 50 bash -c "! kill -0 $hidden" || fail "Destroy did not end the hidden instance"

# 6. --home on an empty folder keeps the user's files there and takes the
#    skins and icons from the build.
bare="$tmp/bare"
"$bin/vermio-mouse" --home "$bare" --simulate="$tmp/bare.bin" &
plain=$!
pids+=($plain)
wait_for 150 visible || fail "--home without skins did not show the window"
[ -f "$bare/config/Default1.pro" ] || fail "--home without skins did not keep the profiles there"
[ ! -e "$bare/skins" ] || fail "--home without skins got a skins folder"
"$bin/vermio-mouse" --home "$bare" Destroy || true
wait_for 50 bash -c "! kill -0 $plain" || fail "Destroy did not end the instance on the bare home"

echo "1 passed, 0 failed"
