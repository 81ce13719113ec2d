#!/usr/bin/env bash
# Checks the Debian package: its name, what it holds, the dependencies it declares, that lintian
# finds no error or warning in it, that its desktop entry and AppStream metainfo validate, and
# that its programs and manual pages run from a scratch root it is unpacked into.
# Usage: package_check.sh PACKAGE.deb VERSION
set -euo pipefail
deb="$1" version="$2"
fail() { echo "package check: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no $deb"
[ "$(dpkg-deb -f "$deb" Package)" = quillmere ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "architecture"

metainfo=usr/share/metainfo/org.example.quillmere.metainfo.xml
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in usr/bin/quillmere usr/bin/quillmere-cli usr/share/applications/quillmere.desktop \
            usr/share/icons/hicolor/scalable/apps/quillmere.svg "$metainfo" \
            usr/share/man/man1/quillmere.1.gz usr/share/man/man1/quillmere-cli.1.gz \
            usr/share/bash-completion/completions/quillmere-cli \
            usr/share/doc/quillmere/copyright usr/share/doc/quillmere/changelog.gz \
            usr/share/doc/quillmere/README.md usr/share/doc/quillmere/docs/command-line.md; do
  grep -qx "./$path" <<<"$contents" || fail "/$path missing"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libpng16-16 qt6-qpa-plugins libc6 libstdc\\+\\+6; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "$library not declared: $depends"
done

# Debian's rules: no error and no warning; the informational tags are shown.
lintian --info --display-info --fail-on error,warning "$deb" || fail "lintian"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
desktop-file-validate "$scratch/usr/share/applications/quillmere.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$scratch/$metainfo" >/dev/null || fail "metainfo"
# ... and as installed: its launchable names the desktop entry the package holds.
appstreamcli validate-tree --no-net --pedantic "$scratch" >/dev/null || fail "metainfo in the tree"
# The metainfo and the changelog name this version as the latest release.
grep -q "<release version=\"$version\"" "$scratch/$metainfo" || fail "metainfo release $version"
zcat "$scratch/usr/share/doc/quillmere/changelog.gz" | head -1 | grep -q "^quillmere ($version)" ||
  fail "changelog release $version"
grep -qx 'Exec=quillmere' "$scratch/usr/share/applications/quillmere.desktop" || fail "desktop entry"
grep -qx 'Icon=quillmere' "$scratch/usr/share/applications/quillmere.desktop" || fail "desktop icon"

for program in quillmere quillmere-cli; do
  [ "$("$scratch/usr/bin/$program" --version | head -1)" = "$program $version" ] ||
    fail "$program --version"
  LC_ALL=C MANWIDTH=80 man -l "$scratch/usr/share/man/man1/$program.1.gz" 2>&1 >/dev/null |
    grep . && fail "man -l $program.1.gz warns"
  LC_ALL=C man -l "$scratch/usr/share/man/man1/$program.1.gz" | grep -q "^NAME" ||
    fail "man -l $program.1.gz"
done
echo "package check: $(basename "$deb") holds both programs, their manual pages, the desktop" \
  "entry, metainfo and icon, the completion and the changelog; lintian, desktop-file-validate" \
  "and appstreamcli pass; both programs' --version run from the unpacked root"
