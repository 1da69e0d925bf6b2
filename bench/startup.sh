#!/usr/bin/env bash
# Start-up to a shown window, and peak memory, of the real program with the
# simulated mouse under Xvfb. Runs the program RUNS times (default 5) and
# prints each run and the median.
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (a Release build gives the real figures)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
bin="$build/bin"
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../scripts/xvfb-session.sh
source scripts/xvfb-session.sh
start_xvfb

times=()
for run in $(seq "$runs"); do
  home="$tmp/home$run"
  copy_data "$bin" "$home"
  start=$(date +%s%N)
  /usr/bin/time -v -o "$tmp/time$run" "$bin/vermio-mouse" --home "$home" --simulate 2>/dev/null &
  app=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.01; done
  shown=$(( ($(date +%s%N) - start) / 1000000 ))
  "$bin/vermio-mouse" --home "$home" Destroy
  wait "$app" || true
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$tmp/time$run")
  echo "run $run: window shown after $shown ms, peak memory $((rss / 1024)) MiB"
  times+=("$shown")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "median start-up to shown window: $median ms (includes the simulated mouse's 200 ms arrival delay and the 157-command first synchronisation)"
