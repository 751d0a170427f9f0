#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR as a packager would, validates the
# desktop entry, MIME types, AppStream description and manual page, checks
# that the run-time package list holds every library the program is linked
# against, and starts the installed program offscreen to check that it finds
# its pictures, the instrument stand-ins and the manual there.
# usage: tools/check_install.sh <build folder>
set -euo pipefail
tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
usr="$dest/usr"
libdir=$(find "$usr/lib" -type d -name quorvel | head -n1)

[[ -x "$usr/bin/quorvel" ]] || fail "no program in bin"
[[ -z $(find "$usr/bin" -name '*.png' -o -name '*.so') ]] || fail "pictures or libraries in bin"
for f in libi1Pro64.so libeXact.so libfxAPI.so quorvel-instrument-sim quorvel-standin-button; do
  [[ -n "$libdir" && -e "$libdir/$f" ]] || fail "$f not in <libdir>/quorvel"
done
for n in 16 32 48 64 128 256; do
  [[ -f "$usr/share/icons/hicolor/${n}x${n}/apps/quorvel.png" ]] || fail "no ${n}px icon"
done
[[ -f "$usr/share/icons/hicolor/scalable/apps/quorvel.svg" ]] || fail "no scalable icon"
xmllint --noout "$usr/share/icons/hicolor/scalable/apps/quorvel.svg" || fail "the scalable icon is not well-formed"
[[ -f "$usr/share/doc/quorvel/LICENSE" && -f "$usr/share/doc/quorvel/NOTICE" ]] || fail "no LICENSE or NOTICE"
[[ -s "$usr/share/quorvel/Quorvel 5 Manual.pdf" ]] || fail "no manual in share/quorvel"
desktop-file-validate "$usr/share/applications/quorvel.desktop" || fail "desktop entry does not validate"
xmllint --noout "$usr/share/mime/packages/quorvel.xml" || fail "MIME file is not well-formed"
grep -q '<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">' "$usr/share/mime/packages/quorvel.xml" ||
  fail "MIME file is not a shared-mime-info document"

metainfo="$usr/share/metainfo/org.quorvel.quorvel.metainfo.xml"
[[ -f "$metainfo" ]] || fail "no AppStream metainfo file"
appstreamcli validate --no-net "$metainfo" >"$dest/appstream.log" 2>&1 ||
  { cat "$dest/appstream.log"; fail "the AppStream metainfo file does not validate"; }
grep -q '<launchable type="desktop-id">quorvel.desktop</launchable>' "$metainfo" ||
  fail "the AppStream metainfo file does not name the desktop entry"
grep -q '^Keywords=.' "$usr/share/applications/quorvel.desktop" || fail "the desktop entry has no keywords"
man="$usr/share/man/man1/quorvel.1"
[[ -f "$man" ]] || fail "no manual page"
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$man" 2>&1) || fail "the manual page does not format"
[[ -z "$warnings" ]] || fail "the manual page has formatting warnings: $warnings"
for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" FILES; do
  grep -q "^\.SH $section\$" "$man" || fail "the manual page has no $section section"
done

# Every library the program is linked against comes from a package of the
# run-time list (the C and C++ runtimes come with any system).
runtime=$(grep -vE '^(#|$)' "$tools/runtime-packages.txt")
for lib in $(readelf -d "$usr/bin/quorvel" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
  path=$(ldd "$usr/bin/quorvel" | awk -v l="$lib" '$1 == l {print $3}')
  [[ -n "$path" ]] || fail "$lib, which the program needs, is not found"
  pkg=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null) || continue
  pkg=${pkg%%:*}
  case "$pkg" in libc6|libstdc++6|libgcc-s1) continue ;; esac
  grep -qx "$pkg" <<<"$runtime" || fail "$lib comes from $pkg, which tools/runtime-packages.txt does not list"
done

"$usr/bin/quorvel" --version | grep -q '^Quorvel ' || fail "--version"
# Started from its installed place with a scratch home, for a few seconds.
log="$dest/run.log"
HOME="$dest/home" XDG_CONFIG_HOME="$dest/home/.config" QT_QPA_PLATFORM=offscreen \
  QT_LOGGING_RULES="quorvel.install.debug=true" timeout 4 "$usr/bin/quorvel" >"$log" 2>&1 || [[ $? -eq 124 ]] ||
  { cat "$log"; fail "the installed program ended with an error"; }
grep -q 'pictures: 31 of 31' "$log" || { cat "$log"; fail "the installed program misses pictures"; }
grep -q 'manual: found' "$log" || { cat "$log"; fail "the installed program does not find its manual"; }
for lib in i1Pro64.dll eXact.dll libfxAPI.dll; do
  grep -q "vendor library $lib: found" "$log" || { cat "$log"; fail "the installed program misses the $lib stand-in"; }
done
echo "check_install: installed program, desktop entry, MIME types, AppStream description, manual page, manual," \
  "icons, run-time packages and stand-ins are in order"
