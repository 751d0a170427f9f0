#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR as a packager would, validates the
# desktop entry and MIME types, and starts the installed program offscreen to
# check that it finds its pictures and the instrument stand-ins there.
# usage: tools/check_install.sh <build folder>
set -euo pipefail
build="$1"
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
usr="$dest/usr"
libdir=$(find "$usr/lib" -type d -name quorvel | head -n1)

[[ -x "$usr/bin/quorvel" ]] || fail "no program in bin"
[[ -z $(find "$usr/bin" -name '*.png' -o -name '*.so') ]] || fail "pictures or libraries in bin"
for f in libi1Pro64.so libeXact.so libfxAPI.so quorvel-instrument-sim; do
  [[ -n "$libdir" && -e "$libdir/$f" ]] || fail "$f not in <libdir>/quorvel"
done
for n in 16 32 48 64 128 256; do
  [[ -f "$usr/share/icons/hicolor/${n}x${n}/apps/quorvel.png" ]] || fail "no ${n}px icon"
done
[[ -f "$usr/share/icons/hicolor/scalable/apps/quorvel.svg" ]] || fail "no scalable icon"
xmllint --noout "$usr/share/icons/hicolor/scalable/apps/quorvel.svg" || fail "the scalable icon is not well-formed"
[[ -f "$usr/share/doc/quorvel/LICENSE" && -f "$usr/share/doc/quorvel/NOTICE" ]] || fail "no LICENSE or NOTICE"
desktop-file-validate "$usr/share/applications/quorvel.desktop" || fail "desktop entry does not validate"
xmllint --noout "$usr/share/mime/packages/quorvel.xml" || fail "MIME file is not well-formed"
grep -q '<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">' "$usr/share/mime/packages/quorvel.xml" ||
  fail "MIME file is not a shared-mime-info document"

"$usr/bin/quorvel" --version | grep -q '^Quorvel ' || fail "--version"
# Started from its installed place with a scratch home, for a few seconds.
log="$dest/run.log"
HOME="$dest/home" XDG_CONFIG_HOME="$dest/home/.config" QT_QPA_PLATFORM=offscreen \
  QT_LOGGING_RULES="quorvel.install.debug=true" timeout 4 "$usr/bin/quorvel" >"$log" 2>&1 || [[ $? -eq 124 ]] ||
  { cat "$log"; fail "the installed program ended with an error"; }
grep -q 'pictures: 31 of 31' "$log" || { cat "$log"; fail "the installed program misses pictures"; }
for lib in i1Pro64.dll eXact.dll libfxAPI.dll; do
  grep -q "vendor library $lib: found" "$log" || { cat "$log"; fail "the installed program misses the $lib stand-in"; }
done
echo "check_install: installed program, desktop entry, MIME types, icons and stand-ins are in order"
