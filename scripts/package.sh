#!/usr/bin/env bash
# Builds the Debian and RPM packages:
#   dist/vermio-mouse_VERSION_ARCH.deb and dist/vermio-mouse-VERSION.ARCH.rpm
#
# Usage: scripts/package.sh [--build DIR] [--out DIR]
#   By default configures a Release build of its own in build-package/ and
#   builds it. --build DIR packages an existing build instead (./test.sh passes
#   the build its tests ran on). Both packages install into /usr whatever
#   prefix the build was configured with: the programs find their data from
#   their own location, and the packaging prefix is set at packaging time.
#   --out DIR: where the packages go (default dist/).
set -euo pipefail
cd "$(dirname "$0")/.."

build=""
out="dist"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | cut -c3-; exit 0 ;;
    *) echo "package.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh

if [ -z "$build" ]; then
  build="build-package"
  # The compiler and linker hardening Debian builds its packages with:
  # fortified C library calls, stack protector, relocations read-only and
  # bound at start.
  flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  CXXFLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" LDFLAGS="$(flags LDFLAGS)" \
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVERMIO_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)"
elif [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "package.sh: $build is not a configured build folder" >&2
  exit 2
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
# Each run packs into a fresh folder, so that only this run's packages are
# moved to $out (cpack leaves its staging trees behind in _CPack_Packages).
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cpack --config "$build/CPackConfig.cmake" -G "DEB;RPM" -B "$staging" >"$staging/cpack.log" 2>&1 \
  || { cat "$staging/cpack.log" >&2; echo "package.sh: cpack failed" >&2; exit 1; }
shopt -s nullglob
packages=("$staging"/*.deb "$staging"/*.rpm)
if [ ${#packages[@]} -ne 2 ]; then
  cat "$staging/cpack.log" >&2
  echo "package.sh: expected one .deb and one .rpm, got ${#packages[@]} packages" >&2
  exit 1
fi
for package in "${packages[@]}"; do
  mv -f "$package" "$out/"
  echo "$out/$(basename "$package")"
done
