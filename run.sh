#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the program. Arguments after --
# go to the program. Until the configuration window exists this runs the
# command-line tool's "profiles" command.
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
if [ ${#args[@]} -eq 0 ]; then
  args=(profiles)
fi
exec build/bin/vermio-mousectl "${args[@]}"
