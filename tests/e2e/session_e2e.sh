#!/usr/bin/env bash
# End-to-end check of the one owner of the mouse in the real program under
# Xvfb, on a private session bus (run through dbus-run-session), with a
# simulated mouse that already holds the active profile:
#  1. The Reset question is open on profile 1 while vermio-mousectl makes
#     profile 2 active: the tool waits for the answer, RESET resets profile 1
#     and nothing else, and then profile 2 becomes the active one.
#  2. OK while the mouse's write blocks in the kernel for 5 s: the window is
#     moved, covered and uncovered during the write, and shows itself again
#     at once where it was moved to, as it looked before.
#
# Usage: dbus-run-session -- session_e2e.sh BIN_DIR TOOLS_DIR
set -euo pipefail
bin=$1
tools=$2
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../../scripts/xvfb-session.sh
source "$(dirname "$0")/../../scripts/xvfb-session.sh"

[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus: run this under dbus-run-session"
start_xvfb

home="$tmp/home"
copy_data "$bin" "$home"
memory="$tmp/mouse.bin"
ctl() { "$bin/vermio-mousectl" --home "$home" "$@"; }
visible() { xdotool search --onlyvisible --name "^$title\$"; }
# A visible window of the program's that is not the main window.
dialog_window() { xdotool search --onlyvisible --class "^vermio-mouse$" | grep -vx "$window" | head -n 1; }
profile_name() { ctl get "$1" name | sed 's/^name=//'; }

start_app() {
  "$bin/vermio-mouse" --home "$home" --simulate="$memory" "$@" &
  app=$!
  pids+=($app)
  wait_for 150 visible || fail "the window did not appear"
  window=$(visible | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Until the arrival's read is through and the bus name is taken.
  wait_for 100 ctl status || fail "the program did not answer over D-Bus"
}

end_app() {
  "$bin/vermio-mouse" --home "$home" Destroy || fail "Destroy failed"
  wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the program"
}

# 0. A first run writes the erased mouse; from here on it is in step.
start_app
end_app
# Xvfb has no tray; the note on the first close is another test's business.
sed -i 's/^\[Setting\]\r\?$/&\nNoTrayNote=1/' "$home/config.ini"

# 1. The Reset question against a script.
start_app
ctl set 1 name=First || fail "set 1 failed"
ctl set 2 name=Second || fail "set 2 failed"
click skin_config.ini Reset
wait_for 50 dialog_window || fail "the Reset question did not open"
question=$(dialog_window)
ctl activate 2 >"$tmp/activate.out" 2>&1 &
activate=$!
pids+=($activate)
sleep 1.5
kill -0 "$activate" 2>/dev/null || fail "activate 2 did not wait for the question: $(cat "$tmp/activate.out")"
eval "$(xdotool getwindowgeometry --shell "$question")"
click skin_reset_warn.ini BUTTON_OK "$X,$Y"
wait "$activate" || fail "activate 2 failed: $(cat "$tmp/activate.out")"
grep -q '^Profile 2 (Second) written to the mouse.$' "$tmp/activate.out" ||
  fail "activate 2 said: $(cat "$tmp/activate.out")"
[ "$(profile_name 1)" = "Default1" ] || fail "profile 1 was not reset: $(profile_name 1)"
[ "$(profile_name 2)" = "Second" ] || fail "profile 2 was reset too"
grep -q '^CurrentProfile=1' "$home/config.ini" || fail "profile 2 did not become the active one"
ctl get report-rate >/dev/null || fail "get of the active profile failed"
end_app

# 2. A write that blocks for 5 s. Commands: 1..73 read the mouse, 74 asks for
# the status; OK sends 75 begin and 76, the header's first write, blocks.
start_app --sim-fault=stall:76
click skin_config.ini Sensitivity
click skin_sensitivity.ini 1000Hz
xdotool mousemove 0 0
sleep 0.5
"$tools/vermio-screenshot" "$tmp/before.png" --rect "$X,$Y,$WIDTH,$HEIGHT" || fail "no screenshot"
click skin_config.ini BUTTON_OK
xdotool mousemove 0 0
started=$(date +%s%N)
# Moved by 80,50 and covered by another window, then uncovered.
xdotool windowmove "$window" $((X + 80)) $((Y + 50))
xmessage -geometry "400x300+$((X + 200))+$((Y + 150))" "covering the window" &
cover=$!
pids+=($cover)
sleep 0.5
kill "$cover"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
"$tools/vermio-screenshot" "$tmp/during.png" --rect "$X,$Y,$WIDTH,$HEIGHT" || fail "no screenshot"
elapsed=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed" -lt 4000 ] || fail "the checks took ${elapsed} ms, past the stalled write"
kill -0 "$app" || fail "the program ended"
cmp -s "$tmp/before.png" "$tmp/during.png" ||
  fail "the window did not show itself again during the write (see $tmp/during.png)"
end_app

echo "2 passed, 0 failed"
