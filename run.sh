#!/usr/bin/env bash
# Installs the dependencies, builds, and starts vermio-mouse from the build
# folder (a portable install: settings and profiles are kept in build/bin).
# Arguments after -- go to the program. When no mouse is connected, the
# program is started with the simulated mouse, whose memory is kept in
# build/bin/simulated-mouse.bin.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

args=()
if [ "${1:-}" = "--" ]; then
  shift
  args=("$@")
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: vermio-mouse needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  echo "run.sh: the command-line tool works without one, e.g. build/bin/vermio-mousectl profiles" >&2
  exit 1
fi

simulate=()
if build/bin/vermio-mousectl list | grep -q '^No mouse'; then
  echo "run.sh: no Vermio USB R4 Gaming Mouse found; starting with the simulated mouse."
  simulate=(--simulate=build/bin/simulated-mouse.bin)
fi
exec build/bin/vermio-mouse "${simulate[@]}" "${args[@]}"
