#!/usr/bin/env bash
# Start-up, arrival, page visits, memory and CPU of the real program with the
# simulated mouse under Xvfb, each figure beside its goal; then the skin
# engine's figures (loading each main-window skin, a pointer pass) and what a
# sleep and wake-up per report costs on this machine. See bench/README.md.
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (a Release build, RUNS >= 10,
#        gives the figures README quotes; IDLE_SECONDS shortens the idle runs;
#        SCALE=2 runs the program on a display scaled by 2, through
#        QT_SCALE_FACTOR, and loads the skins for that scale)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
runs=${2:-10}
bin="$build/bin"

# shellcheck source=../scripts/xvfb-session.sh
source scripts/xvfb-session.sh
scale=${SCALE:-1}
if [ "$scale" != 1 ]; then
  export QT_SCALE_FACTOR=$scale
  # The window at that scale fits on the screen with room for its menus.
  start_xvfb 2560x1600
else
  start_xvfb
fi

# The writes are asked of the running program over the session bus.
dbus-run-session -- python3 bench/startup_bench.py "$bin" "$runs" "$tmp"

echo
echo "skin engine at scale $scale (goals: any one skin <= 20 ms at 1, <= 40 ms at 2; a pointer pass <= 100 us)"
VERMIO_SKIN_DIR="$(cd "$bin/skins" && pwd)/" QT_QPA_PLATFORM=offscreen "$build/bench/skin_bench" \
  --benchmark_filter='LoadEachMainWindowSkin|PointerPassBusiest' 2>/dev/null |
  grep -E '^BM_'

echo
echo "waiting for the mouse: the wake-up floor of this machine and the standard-library waiter"
"$build/bench/device_transport_bench" --benchmark_filter='WakeUpFloor|FullWriteWithLatency' 2>/dev/null |
  grep -E '^BM_'
