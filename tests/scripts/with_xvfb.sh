#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# with_xvfb.sh <screen> <command...>: runs the command on an Xvfb server of its
# own. The server chooses a free display itself and writes its number once it
# accepts connections (-displayfd), so two runs started at the same moment,
# from this project or any other program on the machine, never share a display
# and the command never starts before the server is up. The server keeps its
# screen in a file, which the command finds in QUORVEL_XVFB_FRAMEBUFFER, to
# read what is drawn on the screen.
set -euo pipefail
screen="$1"
shift
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -fbdir "$dir" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
if ! read -r number <"$dir/display" || [[ -z "$number" ]]; then
  echo "with_xvfb.sh: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
status=0
DISPLAY=":$number" QUORVEL_XVFB_FRAMEBUFFER="$dir/Xvfb_screen0" "$@" || status=$?
exit "$status"
