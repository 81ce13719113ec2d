#!/usr/bin/env bash
# Checks the Debian package: its name, what it holds, the dependencies it declares, and that its
# command line runs from a scratch root it is unpacked into.
# Usage: package_check.sh PACKAGE.deb VERSION
set -euo pipefail
deb="$1" version="$2"
fail() { echo "package check: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no $deb"
[ "$(dpkg-deb -f "$deb" Package)" = quillmere ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "architecture"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/quillmere ./usr/bin/quillmere-cli ./usr/share/applications/quillmere.desktop \
            ./usr/share/icons/hicolor/scalable/apps/quillmere.svg ./usr/share/doc/quillmere/copyright; do
  grep -qx "$path" <<<"$contents" || fail "$path missing"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libpng16-16 qt6-qpa-plugins libc6 libstdc\\+\\+6; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "$library not declared: $depends"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
[ "$("$scratch/usr/bin/quillmere-cli" --version)" = "quillmere-cli $version" ] || fail "--version"
grep -qx 'Exec=quillmere' "$scratch/usr/share/applications/quillmere.desktop" || fail "desktop entry"
grep -qx 'Icon=quillmere' "$scratch/usr/share/applications/quillmere.desktop" || fail "desktop icon"
echo "package check: $(basename "$deb") holds both programs, the desktop entry and the icon; quillmere-cli --version runs from the unpacked root"
