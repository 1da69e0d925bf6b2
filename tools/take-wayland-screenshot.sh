#!/usr/bin/env bash
# Takes docs/images/wayland-window.png: the real program with the simulated
# mouse under a headless sway, grabbed with grim together with a margin of the
# compositor's background, so that the picture shows the window cut to its
# skin's shape with no frame or title bar of the compositor's.
#
# sway refuses to run as root: run as root, the script runs sway, the program
# and grim as the unprivileged user of the desktop test (created if needed),
# on a copy of the program that user can read.
#
# Usage: tools/take-wayland-screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/images/wayland-window.png
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../scripts/xvfb-session.sh
source scripts/xvfb-session.sh

chmod 755 "$tmp"
copy_data "$build/bin" "$tmp/home"
cp "$build/bin/vermio-mouse" "$tmp/"
mkdir -p -m 700 "$tmp/run"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=vermio-e2e
  id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  chown -R "$user" "$tmp/home" "$tmp/run"
  as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups)
fi
session=(env -i PATH="$PATH" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" LANG=C.UTF-8)

printf 'output HEADLESS-1 resolution 1280x800 position 0 0\nxwayland disable\n' >"$tmp/sway.cfg"
"${as_user[@]}" "${session[@]}" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$tmp/sway.cfg" >"$tmp/sway.log" 2>&1 &
pids+=($!)
wait_for 150 compgen -G "$tmp/run/wayland-*.lock" || fail "sway did not start"
display=$(basename "$(compgen -G "$tmp/run/wayland-*.lock" | head -n 1)" .lock)
sock=$(compgen -G "$tmp/run/sway-ipc.*.sock" | head -n 1)
wayland=("${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$display" SWAYSOCK="$sock")

"${wayland[@]}" "$tmp/vermio-mouse" --home "$tmp/home" --simulate="$tmp/home/mouse.bin" 2>/dev/null &
pids+=($!)
rect() {
  "${wayland[@]}" swaymsg -t get_tree | jq -er --arg t "$title" \
    '[.. | objects | select(.name? == $t and .visible? == true)] | .[0].rect
     | "\(.x - 24),\(.y - 24) \(.width + 48)x\(.height + 48)"'
}
wait_for 200 rect || fail "the window did not appear"
sleep 1
"${wayland[@]}" grim -g "$(rect)" "$tmp/home/shot.png"
cp "$tmp/home/shot.png" "$out"
echo "wrote $out"
