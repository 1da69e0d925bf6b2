#!/usr/bin/env bash
# Takes the README's screenshots from the real program: starts vermio-mouse
# under Xvfb with the simulated mouse and a fresh home, clicks each page tab
# and saves the window as docs/images/window-PAGE.png.
#
# Usage: tools/take-screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/bin"
grab="$build/tools/vermio-screenshot"
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../../scripts/xvfb-session.sh
source scripts/xvfb-session.sh

start_xvfb

home="$tmp/home"
copy_data "$bin" "$home"
"$bin/vermio-mouse" --home "$home" --simulate="$tmp/mouse.bin" 2>/dev/null &
pids+=($!)
wait_for 150 xdotool search --onlyvisible --name "^$title\$"
window=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"

# The element's centre, in screen coordinates, from the frame's description.
element_centre() {
  local line
  line=$(grep -E "=$1," "$bin/skins/skin_config.ini" | head -n 1 | cut -d= -f2)
  IFS=, read -r _ left top width height <<<"$line"
  echo "$((X + left + width / 2)) $((Y + top + height / 2))"
}

mkdir -p docs/images
for page in Buttons:buttons Sensitivity:sensitivity Macro:macros "Mode Settings:lighting" Help:help; do
  name=${page%%:*}
  file=${page##*:}
  read -r cx cy <<<"$(element_centre "$name")"
  xdotool mousemove "$cx" "$cy"
  sleep 0.2
  xdotool click 1
  # Move away so that no element shows its hover look in the picture.
  xdotool mousemove 1270 790
  sleep 0.5
  "$grab" "docs/images/window-$file.png" --rect "$X,$Y,$WIDTH,$HEIGHT"
  echo "docs/images/window-$file.png"
done
