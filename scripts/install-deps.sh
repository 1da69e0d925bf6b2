#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the fuzzers and the
# packaging need. Does nothing when all of them are already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-qpa-plugins qt6-wayland
  libudev-dev libxcb1-dev libxcb-res0-dev libxcb-xinput-dev libxcb-xkb-dev libglib2.0-dev
  libglib2.0-bin gsettings-desktop-schemas
  xvfb xauth xdotool x11-utils fonts-liberation2 time
  sway openbox jq grim libwayland-dev libwayland-bin libxkbcommon-dev dbus-daemon
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  desktop-file-utils appstream dpkg-dev groff-base
  rpm lintian rpmlint cpio
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
