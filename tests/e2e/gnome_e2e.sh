#!/usr/bin/env bash
# The real program with the simulated mouse under GNOME Shell's own
# compositor, headless, on a machine where GNOME Shell is installed:
#
#  1. The window carries the desktop entry's name as its app id, and a start
#     with GNOME's pointer settings at hand prints nothing on stderr.
#  2. The Reset question opens as a modal dialog of the main window, titled
#     for its question, over the window (centred across it, in its upper
#     part, where GNOME puts modal dialogs) rather than where GNOME puts a new
#     window (the top-left corner of the free space).
#
# The shell is asked about its windows through its Eval method, which an
# extension of this script's own opens for the run; the pointer is a virtual
# device of the shell's. The dialog is not closed by a click: headless
# GNOME Shell 43 fails an assertion when a click closes a modal dialog (GTK's
# dialogs alike), so the program ends through "Destroy".
#
# Run as root: the shell needs a session of an unprivileged user, a system
# bus (a private one here) and no systemd seats (hidden in a mount namespace
# of the run's own, so that it does not ask logind for a session). Without
# root the test is skipped (exit 77).
#
# Usage: gnome_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
title="Vermio USB R4 Gaming Mouse"
app_id="io.github.vermio.VermioMouse"
here=$(cd "$(dirname "$0")" && pwd)

if [ "${VERMIO_GNOME_INNER:-}" != 1 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "needs root to run GNOME Shell headless; skipped"; exit 77; }
  user=vermio-e2e
  id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  mkdir -p "$stage/bin" "$stage/tests/e2e" "$stage/scripts" "$stage/home"
  cp -r "$bin/vermio-mouse" "$bin/skins" "$bin/Icon.ico" "$bin/IconUnplug.ico" "$stage/bin/"
  cp "$0" "$stage/tests/e2e/"
  cp "$here/../../scripts/xvfb-session.sh" "$stage/scripts/"
  chmod -R a+rX "$stage"
  chown "$user" "$stage/home"
  status=0
  unshare --mount bash -c '
    mount -t tmpfs none /run/systemd 2>/dev/null || true
    exec setpriv --reuid="$1" --regid="$1" --clear-groups \
      env -i PATH="$PATH" HOME="$2/home" LANG=C.UTF-8 VERMIO_GNOME_INNER=1 \
      bash "$2/tests/e2e/gnome_e2e.sh" "$2/bin"' _ "$user" "$stage" || status=$?
  exit "$status"
fi

# shellcheck source=../../scripts/xvfb-session.sh
source "$here/../../scripts/xvfb-session.sh"

export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# Two private buses: the session's and one that stands for the system's.
start_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$tmp/$1" >"$tmp/$1.log" 2>&1 &
  pids+=($!)
  wait_for 100 test -S "$tmp/$1" || fail "no $1 bus"
}
start_bus session
start_bus system
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/session" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$tmp/system"

# The probe: an extension that lets Eval run, enabled before the shell starts.
probe="$HOME/.local/share/gnome-shell/extensions/probe@vermio.test"
mkdir -p "$probe"
echo '{"uuid": "probe@vermio.test", "name": "probe", "description": "test probe", "shell-version": ["43", "44", "45", "46"]}' \
  >"$probe/metadata.json"
cat >"$probe/extension.js" <<'EOF'
function init() {
  return {enable() { global.context.unsafe_mode = true; }, disable() {}};
}
EOF
gsettings set org.gnome.shell enabled-extensions "['probe@vermio.test']"
gsettings set org.gnome.shell disable-user-extensions false

gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800 >"$tmp/shell.log" 2>&1 &
pids+=($!)
shell_eval() {
  local reply
  reply=$(gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "$1" 2>/dev/null) || return 1
  [[ "$reply" == "(true, "* ]] || return 1
  # (true, '"…"') → the JSON text inside
  reply=${reply#"(true, '"}
  reply=${reply%"')"}
  printf '%b' "$reply" | jq -r '.' 2>/dev/null || printf '%s\n' "$reply"
}
wait_for 300 shell_eval 1 || { tail -n 30 "$tmp/shell.log" >&2; fail "GNOME Shell did not start"; }
export WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORM=wayland

# Every window as JSON: title, app id, type (0 normal, 4 modal dialog), frame
# rectangle and the title of the window it is transient for.
windows() {
  shell_eval 'JSON.stringify(global.get_window_actors().map(a => {
    const w = a.meta_window, r = w.get_frame_rect(), p = w.get_transient_for();
    return {title: w.get_title(), app: w.get_wm_class(), type: w.get_window_type(),
            x: r.x, y: r.y, w: r.width, h: r.height, parent: p ? p.get_title() : null};
  }))'
}
# The first shown window whose title starts with the text.
window_with() {
  windows | jq -e -c --arg t "$1" '[.[] | select((.title | startswith($t)) and .w > 0)] | .[0] // empty'
}
pointer_click() {
  shell_eval "
    const Clutter = imports.gi.Clutter, GLib = imports.gi.GLib;
    if (!global._probePointer)
      global._probePointer = Clutter.get_default_backend().get_default_seat()
        .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    const d = global._probePointer, t = GLib.get_monotonic_time();
    d.notify_absolute_motion(t, $1, $2);
    d.notify_button(t + 50000, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
    d.notify_button(t + 100000, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
    'ok'" >/dev/null
}

home="$tmp/home"
copy_data "$bin" "$home"
"$bin/vermio-mouse" --home "$home" --simulate="$tmp/mouse.bin" 2>"$tmp/app.log" &
app=$!
pids+=($app)

# 1. The window and its app id; nothing on stderr.
wait_for 200 window_with "$title" || { cat "$tmp/app.log" >&2; fail "the window did not appear"; }
main=$(window_with "$title")
echo "window: $main"
[ "$(jq -r .app <<<"$main")" = "$app_id" ] || fail "app id: $main"
X=$(jq .x <<<"$main") Y=$(jq .y <<<"$main")
sleep 1
[ ! -s "$tmp/app.log" ] || { cat "$tmp/app.log" >&2; fail "the start printed on stderr"; }

# 2. The Reset question. The shell may take the first click for focusing
# the window; a second is then the one that opens the dialog.
read -r cx cy <<<"$(element_centre skin_config.ini Reset)"
for attempt in 1 2 3; do
  pointer_click "$cx" "$cy"
  if wait_for 20 window_with "Reset Profile"; then break; fi
done
dialog=$(window_with "Reset Profile") || fail "Reset did not open its question: $(windows)"
echo "question: $dialog"
jq -e --arg t "$title" '.type == 4 and .parent == $t' <<<"$dialog" >/dev/null \
  || fail "the question is not a modal dialog of the main window: $dialog"
read -r dx dy dw dh <<<"$(jq -r '"\(.x) \(.y) \(.w) \(.h)"' <<<"$dialog")"
mw=$(jq .w <<<"$main") mh=$(jq .h <<<"$main")
centre_offset=$(((2 * dx + dw) - (2 * X + mw)))
[ "${centre_offset#-}" -le 2 ] || fail "the question is not centred across the window: $dialog, window $main"
[ "$dy" -gt "$Y" ] && [ $((dy + dh)) -lt $((Y + mh)) ] \
  || fail "the question is not over the window: $dialog, window $main"

"$bin/vermio-mouse" --home "$home" Destroy 2>/dev/null || true
wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the program"
echo "1 passed, 0 failed"
