# Shared by run.sh and test.sh: install what is missing, then configure and
# build (Release, Ninja).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

# quorvel_install_packages <list file>...: installs the Debian packages of the
# lists that are not installed yet. Ends the script with a one-line reason
# when it cannot (no root and no sudo, no package registry, a failed install).
quorvel_install_packages() {
  local missing=() list p
  for list in "$@"; do
    while read -r p; do
      [[ -z "$p" || "$p" == \#* ]] && continue
      if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
      fi
    done < "$ROOT/tools/$list"
  done
  ((${#missing[@]})) || return 0
  local SUDO=()
  if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      SUDO=(sudo -n)
    elif command -v sudo >/dev/null 2>&1 && [[ -t 0 ]]; then
      SUDO=(sudo)
    else
      echo "cannot install: this needs root or sudo; install these packages: ${missing[*]}" >&2
      exit 100
    fi
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "cannot install: apt-get is not available (Debian 12 is needed); install these packages: ${missing[*]}" >&2
    exit 100
  fi
  echo "Installing: ${missing[*]}"
  local log
  log=$(mktemp)
  # apt-get update only warns when it cannot reach a source: read its words.
  if ! "${SUDO[@]}" apt-get update -qq >"$log" 2>&1 ||
     grep -qE '^(W|E): (Failed to fetch|Some index files failed)' "$log"; then
    echo "cannot install: the package registry cannot be reached ($(grep -m1 -E '^(E|W):' "$log" || tail -n1 "$log")); install these packages: ${missing[*]}" >&2
    rm -f "$log"
    exit 100
  fi
  if ! DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
    echo "cannot install: apt-get failed ($(grep -m1 -E '^E:' "$log" || tail -n1 "$log")); install these packages: ${missing[*]}" >&2
    rm -f "$log"
    exit 100
  fi
  rm -f "$log"
}

quorvel_jobs() { nproc 2>/dev/null || echo 4; }

quorvel_build() {  # quorvel_build <dir> [cmake options...]
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j "$(quorvel_jobs)"
}
