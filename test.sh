#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the tests, packages that
# build for Debian and RPM distributions and checks the packages, runs the
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then runs
# each fuzz target for a bounded time. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-20}
# The fuzzers start from a fixed seed, so that a run of this script fails or
# passes the same way each time on a given tree; a longer search with another
# seed is FUZZ_SEED=N FUZZ_SECONDS=N ./test.sh. A failure found that way is
# mended and its input kept in fuzz/corpus/.
fuzz_seed=${FUZZ_SEED:-1}

echo "== Build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERMIO_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Debian and RPM packages of the tested build"
rm -rf build/packages
bash scripts/package.sh --build build --out build/packages
tests/packaging/check_packages.sh build/packages build

echo "== Build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVERMIO_WERROR=ON -DVERMIO_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 can take the
# dynamic TLS block of a library loaded at run time (libjpeg, through Qt's
# image plugin) for a range of gigabytes, depending only on where the heap
# happened to put it, and the leak check at exit then crashes scanning it.
# Without the interception such blocks are not scanned; they hold no pointers
# into our heap.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -d fuzz ] && [ -f fuzz/CMakeLists.txt ]; then
  echo "== Fuzz targets (${fuzz_seconds}s each, seed $fuzz_seed)"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERMIO_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DVERMIO_WERROR=ON
  targets=()
  for source in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
  cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus_seed="fuzz/corpus/${name#fuzz_}"
    work="build-fuzz/corpus/${name#fuzz_}"
    mkdir -p "$work"
    echo "-- $name"
    "$target" -seed="$fuzz_seed" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$work" "$corpus_seed" 2>&1 | tail -n 3
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
      echo "fuzz target $name found a failure" >&2
      exit 1
    fi
  done
fi

echo "== All checks passed"
