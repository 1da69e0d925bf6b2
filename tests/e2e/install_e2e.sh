#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under a prefix the build was not
# configured with, and checks the installed tree: the desktop entries,
# metainfo and man pages pass their validators, the installed vermio-mousectl
# and vermio-mouse find their data under <prefix>/share/vermio-mouse and keep
# the user's files in the XDG folder, and the installed tray program shows its
# window with the simulated mouse.
#
# Usage: install_e2e.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=/opt/vermio-mouse-test
app_id="io.github.vermio.VermioMouse"
title="Vermio USB R4 Gaming Mouse"

# shellcheck source=../../scripts/xvfb-session.sh
source "$(dirname "$0")/../../scripts/xvfb-session.sh"

# 1. Install, and every file lands where the desktop looks for it.
root="$tmp/root"
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" \
  || { cat "$tmp/install.log"; fail "install failed"; }
p="$root$prefix"
data="$p/share/vermio-mouse"
for f in bin/vermio-mouse bin/vermio-mousectl bin/vermio-skinview \
         share/vermio-mouse/config-set.ini share/vermio-mouse/Icon.ico share/vermio-mouse/IconUnplug.ico \
         share/vermio-mouse/skins/skin_config.ini lib/udev/rules.d/70-vermio-mouse.rules \
         "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$app_id.svg" "share/dbus-1/interfaces/$app_id.xml" \
         share/man/man1/vermio-mouse.1.gz share/man/man1/vermio-mousectl.1.gz \
         share/man/man1/vermio-skinview.1.gz; do
  [ -f "$p/$f" ] || fail "$f was not installed"
done
tr -d '\r' <"$data/config-set.ini" | grep -qx 'VID=3A41' && tr -d '\r' <"$data/config-set.ini" | grep -qx 'PID=5234' \
  || fail "config-set.ini lacks the default VID and PID"
grep -q 'ATTRS{idVendor}=="3a41", ATTRS{idProduct}=="5234"' "$p/lib/udev/rules.d/70-vermio-mouse.rules" \
  || fail "the udev rule does not match the default VID and PID"
for size in 16 22 24 32 48 64 128 256; do
  png="$p/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -f "$png" ] || fail "no ${size}x${size} application icon"
  # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
  dims=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
  [ "$dims" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "$png is not ${size}x${size} ($dims)"
done
# Outside /usr the autostart entry stays under the prefix.
entry="$p/etc/xdg/autostart/$app_id.desktop"
[ -f "$entry" ] || fail "no autostart entry in $prefix/etc/xdg/autostart"
grep -qx "$prefix/etc/xdg/autostart/$app_id.desktop" "$build/install_manifest.txt" || fail "the install manifest lacks the autostart entry"
grep -qx 'Exec=vermio-mouse Hide' "$entry" || fail "the autostart entry does not start hidden"

# 2. The validators accept the desktop entries, the metainfo and the man pages.
desktop-file-validate "$p/share/applications/$app_id.desktop" "$entry" || fail "desktop-file-validate"
grep -qx 'Categories=Settings;HardwareSettings;' "$p/share/applications/$app_id.desktop" \
  || fail "wrong categories"
appstreamcli validate --no-net "$p/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$p/share/metainfo/$app_id.metainfo.xml" \
  || fail "the metainfo does not launch the desktop entry"
for page in vermio-mouse vermio-mousectl vermio-skinview; do
  warnings=$(gzip -dc "$p/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
done

# 3. The installed command-line tool keeps the user's files in $XDG_CONFIG_HOME.
export HOME="$tmp/home"
mkdir -p "$HOME"
XDG_CONFIG_HOME="$tmp/xdg" "$p/bin/vermio-mousectl" --simulate profiles >"$tmp/profiles.txt" \
  || fail "the installed vermio-mousectl failed"
[ -f "$tmp/xdg/vermio-mouse/config.ini" ] && [ -f "$tmp/xdg/vermio-mouse/config/Default5.pro" ] \
  || fail "vermio-mousectl did not write into \$XDG_CONFIG_HOME/vermio-mouse"
tr -d '\r' <"$tmp/xdg/vermio-mouse/config.ini" | grep -qx 'VID=3A41' || fail "config.ini was not made from the template"

# 4. The installed tray program shows its window and keeps its files in ~/.config.
unset XDG_CONFIG_HOME
start_xvfb
visible() { xdotool search --onlyvisible --name "^$title\$"; }

"$p/bin/vermio-mouse" --simulate="$tmp/mouse.bin" &
app=$!
pids+=($app)
wait_for 150 visible || fail "the installed program did not show its window"
config="$HOME/.config/vermio-mouse"
[ -f "$config/config.ini" ] || fail "no config.ini in $config"
[ -f "$config/config/Default1.pro" ] || fail "no profiles in $config/config"
[ ! -e "$data/config.ini" ] && [ ! -e "$p/bin/config.ini" ] || fail "user files were written into the install"
"$p/bin/vermio-mouse" Destroy
wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the installed program"

echo "1 passed, 0 failed"
