#!/usr/bin/env bash
# The real program with the simulated mouse under Xvfb, read as a screen
# reader reads it: over the accessibility bus (AT-SPI), with Qt's Linux
# accessibility on, by helper/atspi_check.py, which uses the pyatspi
# bindings. Run on a private session bus (dbus-run-session), where the
# accessibility bus is started before the program, as a desktop does.
#
# Usage: accessibility_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
title="Vermio USB R4 Gaming Mouse"
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../scripts/xvfb-session.sh
source "$here/../../scripts/xvfb-session.sh"
start_xvfb
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus: run under dbus-run-session"

# The accessibility bus, started on demand by the session bus; the program
# joins it only when it is there as it starts.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress >/dev/null || fail "the accessibility bus did not start"

home="$tmp/home"
copy_data "$bin" "$home"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bin/vermio-mouse" --home "$home" --simulate="$tmp/mouse.bin" \
  2>"$tmp/app.log" &
app=$!
pids+=($app)
shown() { xdotool search --onlyvisible --name "^$title\$" >/dev/null; }
wait_for 200 shown || { cat "$tmp/app.log" >&2; fail "the window did not appear"; }

/usr/bin/python3 "$here/helper/atspi_check.py" "$title" || { cat "$tmp/app.log" >&2; exit 1; }

"$bin/vermio-mouse" --home "$home" Destroy
wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the program"
echo "1 passed, 0 failed"
