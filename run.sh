#!/usr/bin/env bash
# Installs the dependencies, builds, and starts vermio-mouse from the build
# folder (a portable install: settings and profiles are kept in build/bin).
# Arguments after -- go to the program. When no mouse is connected, the
# program is started with the simulated mouse, whose memory is kept in
# build/bin/simulated-mouse.bin.
#
# It builds only what it runs: the two programs and the default skins (with
# the generator that draws them). ./test.sh builds the tests and benchmarks
# as well, in the same folder.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
echo "run.sh: configuring the build in build/"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(vermio-mouse vermio-mousectl vermio_skins)
echo "run.sh: building ${targets[*]} (a first build takes a few minutes)"
# Each step's line starts with how far the build is: steps done of all, and
# the seconds so far.
NINJA_STATUS="[%f/%t %p %es] " cmake --build build -j "$(nproc)" --target "${targets[@]}"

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
