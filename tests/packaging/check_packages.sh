#!/usr/bin/env bash
# Checks the packages that scripts/package.sh made:
#   1. lintian passes the Debian package (no error, no warning it does not
#      explain in its overrides) and rpmlint the RPM (no error);
#   2. both install the same files, where the system reads them: the udev rule
#      in /usr/lib/udev/rules.d, the autostart entry in /etc/xdg/autostart (a
#      configuration file), the skins in /usr/share/vermio-mouse beside the
#      programs' /usr/bin, a manual page for every program, nothing elsewhere;
#   3. the RPM's scriptlets reload udev and trigger the hidraw devices, and its
#      programs run from its unpacked tree;
#   4. the Debian package installs into a scratch root with dpkg, its
#      maintainer scripts reload udev and trigger hidraw, the installed
#      programs run (the tray program shows its window under Xvfb with the
#      simulated mouse), and removing and purging it leave nothing behind.
#
# Usage: check_packages.sh PACKAGE_DIR BUILD_DIR
#   BUILD_DIR is the build the packages were made from (its bin/skins is the
#   skin set the packages must hold).
set -euo pipefail
dist=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
app_id="io.github.vermio.VermioMouse"
title="Vermio USB R4 Gaming Mouse"
autostart="/etc/xdg/autostart/$app_id.desktop"

# shellcheck source=../../scripts/xvfb-session.sh
source "$source_dir/scripts/xvfb-session.sh"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

shopt -s nullglob
debs=("$dist"/vermio-mouse_*.deb)
rpms=("$dist"/vermio-mouse-*.rpm)
[ ${#debs[@]} -eq 1 ] && [ ${#rpms[@]} -eq 1 ] || fail "expected one .deb and one .rpm in $dist"
deb=${debs[0]}
rpm=${rpms[0]}
shopt -u nullglob

# The file names carry version and architecture as each format spells them.
deb_name="$(dpkg-deb -f "$deb" Package)_$(dpkg-deb -f "$deb" Version)_$(dpkg --print-architecture).deb"
[ "$(basename "$deb")" = "$deb_name" ] || fail "$(basename "$deb") should be named $deb_name"
rpm_name=$(rpm -qp --qf '%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}.rpm' "$rpm" 2>/dev/null)
[ "$(basename "$rpm")" = "$rpm_name" ] || fail "$(basename "$rpm") should be named $rpm_name"
[ "$(rpm -qp --qf '%{ARCH}' "$rpm" 2>/dev/null)" = "$(uname -m)" ] || fail "the RPM is not for $(uname -m)"

echo "== lintian $(basename "$deb")"
# Overridden tags are shown (O:) with the reason from the overrides file;
# every error (E:) or warning (W:) left is a failure.
lintian --fail-on none --show-overrides "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; fail "lintian failed"; }
grep -v '^running with root privileges' "$tmp/lintian.log" || true
! grep -q '^[EW]: ' "$tmp/lintian.log" || fail "lintian reports errors or unexplained warnings"

echo "== rpmlint $(basename "$rpm")"
rpmlint -c "$source_dir/packaging/rpm/rpmlint.toml" "$rpm" || fail "rpmlint reports errors"

echo "== Installed paths"
# Files (not folders) each package installs, one absolute path a line.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort >"$tmp/deb.files"
rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" 2>/dev/null | awk '$1 !~ /^d/ { print $2 }' \
  | sort >"$tmp/rpm.files"
expected=(
  /usr/bin/vermio-mouse /usr/bin/vermio-mousectl /usr/bin/vermio-skinview
  /usr/lib/udev/rules.d/70-vermio-mouse.rules "$autostart"
  "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" "/usr/share/dbus-1/interfaces/$app_id.xml"
  /usr/share/vermio-mouse/config-set.ini /usr/share/vermio-mouse/Icon.ico
  /usr/share/vermio-mouse/IconUnplug.ico
)
for format in deb rpm; do
  list="$tmp/$format.files"
  for f in "${expected[@]}"; do
    grep -qx "$f" "$list" || fail "the $format package lacks $f"
  done
  # Every program has its compressed manual page.
  for program in $(sed -n 's|^/usr/bin/||p' "$list"); do
    grep -qx "/usr/share/man/man1/$program.1.gz" "$list" || fail "the $format package has no manual page for $program"
  done
  # The skins are the build's set, where the programs look: ../share/vermio-mouse beside bin.
  diff <(sed -n 's|^/usr/share/vermio-mouse/skins/||p' "$list") <(ls "$build/bin/skins" | sort) \
    || fail "the $format package's skins differ from $build/bin/skins"
  outside=$(grep -v -e '^/usr/' -e "^$autostart\$" "$list" || true)
  [ -z "$outside" ] || fail "the $format package installs outside /usr: $outside"
  ! grep -q '^/usr/local/' "$list" || fail "the $format package installs into /usr/local"
done
# Apart from each format's own documents, the two packages hold the same files.
grep -v -e '^/usr/share/doc/vermio-mouse/' -e '^/usr/share/lintian/' "$tmp/deb.files" >"$tmp/deb.common"
grep -v -e '^/usr/share/licenses/vermio-mouse/' -e '^/usr/lib/\.build-id/' "$tmp/rpm.files" >"$tmp/rpm.common"
diff "$tmp/deb.common" "$tmp/rpm.common" || fail "the packages install different files (< deb, > rpm)"
for f in /usr/share/doc/vermio-mouse/copyright /usr/share/doc/vermio-mouse/changelog.Debian.gz \
         /usr/share/lintian/overrides/vermio-mouse; do
  grep -qx "$f" "$tmp/deb.files" || fail "the Debian package lacks $f"
done
[ "$(rpm -qp --licensefiles "$rpm" 2>/dev/null)" = /usr/share/licenses/vermio-mouse/LICENSE ] \
  || fail "the RPM does not mark its licence file"
# The autostart entry is a configuration file in both: a user's edits survive upgrades.
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles >"$tmp/conffiles"
[ "$(cat "$tmp/conffiles")" = "$autostart" ] || fail "the Debian conffiles are not just $autostart"
[ "$(rpm -qp --configfiles "$rpm" 2>/dev/null)" = "$autostart" ] || fail "the RPM's configuration files are not just $autostart"
# Every dependency is a Debian package this system, where the programs were built and run, has installed.
apt-get -s --no-install-recommends install "$(realpath "$deb")" >"$tmp/apt.log" 2>&1 \
  || { cat "$tmp/apt.log"; fail "apt cannot install the Debian package"; }
[ "$(grep -c '^Inst ' "$tmp/apt.log")" -eq 1 ] || { cat "$tmp/apt.log"; fail "the package depends on packages not installed here"; }
echo "both packages install $(wc -l <"$tmp/deb.common") files in the same places"

# A stand-in for udevadm that logs its arguments, first on PATH for the
# package scripts.
mkdir -p "$tmp/fakebin"
cat >"$tmp/fakebin/udevadm" <<EOF
#!/bin/sh
echo "\$*" >>"$tmp/udevadm.log"
EOF
chmod +x "$tmp/fakebin/udevadm"
export PATH="$tmp/fakebin:$PATH"
udev_calls() { if [ -f "$tmp/udevadm.log" ]; then cat "$tmp/udevadm.log"; fi; rm -f "$tmp/udevadm.log"; }
reload_and_trigger=$'control --reload-rules\ntrigger --subsystem-match=hidraw'

# run_programs ROOT: the packaged programs, run from ROOT/usr/bin, find their data in ROOT/usr/share.
run_programs() {
  local root=$1 version
  version=$(dpkg-deb -f "$deb" Version)
  "$root/usr/bin/vermio-mousectl" --version | grep -qx "vermio-mousectl ${version%-*}\(\.0\)*" \
    || fail "vermio-mousectl --version from $root does not print ${version%-*}"
  rm -rf "$tmp/xdg"
  XDG_CONFIG_HOME="$tmp/xdg" "$root/usr/bin/vermio-mousectl" --simulate profiles >/dev/null \
    || fail "vermio-mousectl from $root failed"
  tr -d '\r' <"$tmp/xdg/vermio-mouse/config.ini" | grep -qx 'VID=3A41' \
    || fail "vermio-mousectl from $root did not make config.ini from the packaged template"
}

echo "== RPM scriptlets and unpacked tree"
rpm -qp --qf '%{POSTIN}' "$rpm" 2>/dev/null >"$tmp/post"
rpm -qp --qf '%{POSTUN}' "$rpm" 2>/dev/null >"$tmp/postun"
sh -e "$tmp/post" 1
[ "$(udev_calls)" = "$reload_and_trigger" ] || fail "the RPM's post scriptlet does not reload udev and trigger hidraw"
sh -e "$tmp/postun" 1
[ -z "$(udev_calls)" ] || fail "the RPM's postun scriptlet calls udevadm on an upgrade"
sh -e "$tmp/postun" 0
[ "$(udev_calls)" = "control --reload-rules" ] || fail "the RPM's postun scriptlet does not reload udev on erase"
mkdir -p "$tmp/rpmroot"
rpm2cpio "$rpm" | (cd "$tmp/rpmroot" && cpio -idm --quiet)
run_programs "$tmp/rpmroot"
echo "RPM scriptlets and programs work"

echo "== Debian package in a scratch root"
root="$tmp/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
# dpkg sets owners, which takes root: outside CI, in a user namespace of its
# own. The maintainer scripts run outside the scratch root (it has no shell),
# with the fake udevadm; the dependencies are this system's, checked above.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(unshare --map-root-user)
dpkg_root() {
  "${as_root[@]}" dpkg --root="$root" --force-script-chrootless "$@" >"$tmp/dpkg.log" 2>&1 \
    || { cat "$tmp/dpkg.log"; fail "dpkg $*"; }
}
dpkg_root --force-depends -i "$(realpath "$deb")"
[ "$(udev_calls)" = "$reload_and_trigger" ] || fail "postinst does not reload udev and trigger hidraw"
while read -r f; do
  [ -f "$root$f" ] || fail "dpkg did not install $f"
done <"$tmp/deb.files"
run_programs "$root"
"$root/usr/bin/vermio-skinview" skin_config.ini "$tmp/frame.png" --home "$root/usr/share/vermio-mouse" \
  || fail "vermio-skinview did not render the packaged frame skin"
[ "$(od -An -tx1 -N8 "$tmp/frame.png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "vermio-skinview wrote no PNG"

export HOME="$tmp/home"
mkdir -p "$HOME"
start_xvfb
visible() { xdotool search --onlyvisible --name "^$title\$"; }
"$root/usr/bin/vermio-mouse" --simulate="$tmp/mouse.bin" &
app=$!
pids+=("$app")
wait_for 150 visible || fail "the packaged vermio-mouse did not show its window"
[ -f "$HOME/.config/vermio-mouse/config/Default1.pro" ] || fail "the packaged vermio-mouse wrote no profiles"
"$root/usr/bin/vermio-mouse" Destroy
wait_for 50 bash -c "! kill -0 $app" || fail "Destroy did not end the packaged vermio-mouse"

dpkg_root -r vermio-mouse
[ "$(udev_calls)" = "control --reload-rules" ] || fail "postrm does not reload udev on removal"
[ ! -e "$root/usr/bin/vermio-mouse" ] && [ ! -e "$root/usr/share/vermio-mouse" ] \
  || fail "removing the package left its files"
[ -f "$root$autostart" ] || fail "removing the package (not purging) dropped the autostart entry"
dpkg_root -P vermio-mouse
left=$(cd "$root" && find . -path ./var -prune -o -print | grep -v '^\.$' || true)
[ -z "$left" ] || fail "purging the package left: $left"
echo "the Debian package installs, runs, removes and purges"

echo "packages pass"
