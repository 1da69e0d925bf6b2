#!/usr/bin/env bash
# End-to-end check of scripting: the real program under Xvfb with the
# simulated mouse on a private session bus (run through dbus-run-session),
# vermio-mousectl asking it over D-Bus, then the same commands with the
# program gone, the tool talking to the simulated mouse itself. The mouse's
# header block is checked against bytes written out below.
#
# Usage: dbus-run-session -- scripting_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../../scripts/xvfb-session.sh
source "$(dirname "$0")/../../scripts/xvfb-session.sh"

[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus: run this under dbus-run-session"
start_xvfb

home="$tmp/home"
copy_data "$bin" "$home"
memory="$tmp/mouse.bin"
log="$tmp/commands.log"
ctl() { "$bin/vermio-mousectl" --home "$home" "$@"; }
visible() { xdotool search --onlyvisible --name "^$title\$"; }
# The header block the mouse holds, as hex pairs.
header() { od -An -tx1 -v -N60 "$memory" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
log_lines() { [ -f "$log" ] && wc -l <"$log" || echo 0; }

# The default header once prepared for writing (light in palette colour 4),
# with the report interval and checksum of each step.
stages="01 61 00 ff 00 01 62 00 00 ff 01 63 ff 00 00 00 60 ff 00 00 00 cc ff 00 ff 00 cd ff ff ff 00 e6 00 ff 00 00 cf 00 00 ff 00 f7 ff 00 00 01 0a 0a 00 02 ff 96 00"
at_500hz="02 02 00 04 04 $stages ac 93"
at_250hz="04 02 00 04 04 $stages ae 93"
light_off="02 02 00 04 00 $stages a8 93"

"$bin/vermio-mouse" --home "$home" --simulate="$memory" --sim-log="$log" &
app=$!
pids+=($app)
wait_for 150 visible || fail "the window did not appear"
wait_for 50 bash -c "[ \$(wc -l <'$log') -ge 158 ]" || fail "the mouse was not synchronised"
[ "$(header)" = "$at_500hz" ] || fail "unexpected header after the arrival: $(header)"

# 1. set on the active profile: the program writes the header block.
before=$(log_lines)
ctl set 1 report-rate=250 || fail "set through the program failed"
[ "$(header)" = "$at_250hz" ] || fail "the mouse does not run at 250 Hz: $(header)"
[ $(($(log_lines) - before)) -eq 4 ] || fail "expected 4 commands for the header, saw $(($(log_lines) - before))"
tail -n 4 "$log" | tr '\n' ' ' | grep -q '^2 0000 0 5 BE00 59 5 BE3B 1 7 0000 0 $' \
  || fail "the header was not written as begin, 59 + 1 bytes, end"
[ "$(ctl get 1 report-rate)" = "report-rate=250" ] || fail "get does not read 250"

# 2. A refused value is an error of the tool and changes nothing.
if ctl set 1 report-rate=300 2>"$tmp/err"; then fail "report-rate=300 was taken"; fi
grep -q "report-rate=300: one of 125, 250, 500, 1000" "$tmp/err" || fail "no message for 300: $(cat "$tmp/err")"

# 3. activate 3 writes profile 3 and makes it the active one.
ctl activate 3 >"$tmp/out" || fail "activate through the program failed"
grep -qx "Profile 3 (Default3) written to the mouse." "$tmp/out" || fail "activate said: $(cat "$tmp/out")"
[ "$(header)" = "$at_500hz" ] || fail "profile 3 was not written: $(header)"
grep -q "^CurrentProfile=2" "$home/config.ini" || fail "CurrentProfile is not profile 3"
active=$(gdbus call --session --dest io.github.vermio.VermioMouse \
  --object-path /io/github/vermio/VermioMouse --method org.freedesktop.DBus.Properties.Get \
  io.github.vermio.VermioMouse ActiveProfile)
[ "$active" = "(<3>,)" ] || fail "the ActiveProfile property says $active"
gdbus call --session --dest io.github.vermio.VermioMouse --object-path /io/github/vermio/VermioMouse \
  --method io.github.vermio.VermioMouse.GetProfile 3 | grep -q "'name': <'Default3'>" \
  || fail "GetProfile does not answer"
ctl --json status | grep -q '"report-rate": 500' || fail "status through the program"
gdbus call --session --dest io.github.vermio.VermioMouse --object-path /io/github/vermio/VermioMouse \
  --method io.github.vermio.VermioMouse.SetProfileValues 2 "{'light.speed': <1>}" >/dev/null \
  || fail "SetProfileValues from gdbus failed"
[ "$(ctl get 2 light.speed)" = "light.speed=1" ] || fail "the value set with gdbus is not saved"
# A number outside the key's range is refused whatever its width: 2^32 + 250
# is no 250, and nothing changes.
for value in "<uint64 4294967546>" "<int64 -4294967046>" "<uint64 18446744073709551615>" \
  "<uint32 4294967295>" "<int16 -32768>" "<byte 255>"; do
  if gdbus call --session --dest io.github.vermio.VermioMouse --object-path /io/github/vermio/VermioMouse \
    --method io.github.vermio.VermioMouse.SetProfileValues 2 "{'report-rate': $value}" >/dev/null 2>"$tmp/err"; then
    fail "report-rate $value was taken"
  fi
  grep -q "io.github.vermio.VermioMouse.Error.InvalidValue: report-rate" "$tmp/err" \
    || fail "report-rate $value was not refused as an invalid value: $(cat "$tmp/err")"
done
[ "$(ctl get 2 report-rate)" = "report-rate=500" ] || fail "a refused width changed the rate: $(ctl get 2 report-rate)"

# 4. A tool for other files leaves the program alone.
"$bin/vermio-mousectl" --home "$tmp/other" set 1 name=Elsewhere || fail "set in another home failed"
[ "$("$bin/vermio-mousectl" --home "$tmp/other" get 1 name)" = "name=Elsewhere" ] || fail "the other home"
[ "$(ctl get 1 name)" = "name=Default1" ] || fail "the program's profile 1 was renamed"

# 5. Without the program the same commands work on their own, on the bus
# that no longer has it too.
"$bin/vermio-mouse" --home "$home" Destroy
wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the program"
[ "$(ctl get 1 report-rate)" = "report-rate=250" ] || fail "get without the program"
ctl --simulate="$memory" set 3 light=off || fail "set without the program failed"
[ "$(header)" = "$light_off" ] || fail "the light is still on: $(header)"
ctl --simulate="$memory" activate 1 >/dev/null || fail "activate without the program failed"
[ "$(header)" = "$at_250hz" ] || fail "profile 1 was not written: $(header)"
grep -q "^CurrentProfile=0" "$home/config.ini" || fail "CurrentProfile is not profile 1"

echo "1 passed, 0 failed"
