#!/usr/bin/env bash
# Builds the Debian package and proves it on a clean Debian 12 root: the root is made with
# mmdebstrap from this machine's package sources, apt installs the .deb there with the
# dependencies it declares (and nothing else), and the installed program starts (offscreen) as an
# ordinary user and keeps its files in that user's data directory. Needs root; takes a few minutes.
# Usage: scripts/package-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $(id -u) -eq 0 ]] || { echo "needs root (chroot and mounts)"; exit 2; }
source scripts/lib/packages.sh
ensure_packages mmdebstrap

deb=$(scripts/package.sh | tail -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Depends | sed 's/^/  depends: /'

root=$(mktemp -d /tmp/nxf-package-root.XXXXXX)
log=/tmp/nxf-package-check.log
cleanup() { for m in dev/pts dev proc; do umount "$root/$m" 2>/dev/null || true; done; rm -rf --one-file-system "$root"; }
trap cleanup EXIT
sources=/etc/apt/sources.list.d/debian.sources; [[ -f $sources ]] || sources=/etc/apt/sources.list
echo "making a clean Debian 12 root in $root ..."
mmdebstrap --variant=apt bookworm "$root" "$sources" >"$log" 2>&1 || { echo "could not make the root; see $log"; exit 2; }
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"; mount --bind /dev "$root/dev"; mount --bind /dev/pts "$root/dev/pts"

echo "installing and starting it (log: $log) ..."
rc=0
chroot "$root" /bin/bash -s >>"$log" 2>&1 <<'IN_ROOT' || rc=$?
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y "/tmp/$(basename /tmp/*.deb)"
test -x /usr/bin/nxf-terminal && test -x /usr/bin/nxf-sim && test -x /usr/bin/nxf-monitor
test -f "/lib/systemd/system/nxf-monitor@.service"
nxf-monitor --help | grep -q -- --mqtt
test -f /usr/share/applications/nxf-terminal.desktop
test -f /usr/share/icons/hicolor/scalable/apps/nxf-terminal.svg
useradd -m fieldtech
# The program has no way to quit by itself: it counts as started when it is still running after
# five seconds, with its data directory made.
set +e
su fieldtech -c 'QT_QPA_PLATFORM=offscreen timeout 5 nxf-terminal'
rc=$?
set -e
echo "nxf-terminal ran until stopped: exit $rc (124 = still running after 5 s)"
test "$rc" -eq 124
test -d "/home/fieldtech/.local/share/NXF Control Terminal/NXF Control Terminal"
echo "data directory made: /home/fieldtech/.local/share/NXF Control Terminal/NXF Control Terminal"
nxf-sim --help >/dev/null
IN_ROOT
tail -n 3 "$log" | sed 's/^/  /'
[[ $rc -eq 0 ]] && echo "the package installs and the program starts on a clean root" || { echo "FAILED; see $log"; exit 1; }
