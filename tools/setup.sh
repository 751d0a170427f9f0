# Shared by run.sh and test.sh: install what is missing, then configure and
# build (Release, Ninja).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

# quorvel_stage <words>: the one line that says what the script does next,
# printed as each stage begins ("test.sh: building the program and its tests
# in build/ ..."), so that a long run of build steps says where it stands.
quorvel_stage() { echo "${0##*/}: $* ..."; }

# quorvel_apt_cause <log>: the cause of an apt-get failure in words, from
# what apt-get and sudo wrote to <log>; nothing when the log names no known
# cause.
quorvel_apt_cause() {
  local log="$1" line
  if line=$(grep -m1 -E 'Could not get lock|Unable to acquire the dpkg frontend lock' "$log"); then
    echo "another program is installing packages and holds the package lock ($line); wait until it is done and try again"
  elif line=$(grep -m1 -E 'is not in the sudoers file|is not allowed to (run|execute)' "$log"); then
    echo "this user may not use sudo ($line); ask an administrator to install the packages"
  elif line=$(grep -m1 -E 'incorrect password attempt|a password is required' "$log"); then
    echo "sudo did not accept a password ($line)"
  fi
}

# quorvel_install_packages <list file>...: installs the Debian packages of the
# lists (names relative to tools/, or absolute paths) that are not installed
# yet. Ends the script with a one-line reason when it cannot: no root and no
# sudo, sudo refused, the package lock held by another program, no package
# source set up or none reachable, a failed install.
quorvel_install_packages() {
  local missing=() list p
  quorvel_stage "installing the Debian packages it needs that are not installed yet"
  for list in "$@"; do
    [[ "$list" == /* ]] || list="$ROOT/tools/$list"
    while read -r p; do
      [[ -z "$p" || "$p" == \#* ]] && continue
      if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
      fi
    done < "$list"
  done
  ((${#missing[@]})) || return 0
  local tail="install these packages: ${missing[*]}"
  local SUDO=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "cannot install: this needs root, and sudo is not installed; as root, $tail" >&2
      exit 100
    fi
    local probe cause
    probe=$(mktemp)
    if sudo -n true >"$probe" 2>&1; then
      SUDO=(sudo -n)
    elif cause=$(quorvel_apt_cause "$probe") && [[ -n "$cause" && "$cause" != "sudo did not accept"* ]]; then
      rm -f "$probe"
      echo "cannot install: $cause; $tail" >&2
      exit 100
    elif [[ -t 0 ]]; then
      SUDO=(sudo)
    else
      rm -f "$probe"
      echo "cannot install: sudo needs a password and there is no terminal to ask for it; run this from a terminal or as root, or $tail" >&2
      exit 100
    fi
    rm -f "$probe"
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "cannot install: apt-get is not available (Debian 12 is needed); $tail" >&2
    exit 100
  fi
  echo "Installing: ${missing[*]}"
  # apt-get's own lines are kept in a log for the failure message, so say
  # that the quiet spell that follows is work, not a hang.
  echo "(apt-get fetches and installs them quietly: a few minutes on a fresh machine)"
  local log update cause
  log=$(mktemp)
  update=$(mktemp)
  # A source that cannot be reached is only a warning of apt-get update: the
  # packages may well come from the others, so only the install decides.
  # What update said is kept to explain an install that then fails.
  if ! "${SUDO[@]}" apt-get update -qq >"$update" 2>&1; then
    cause=$(quorvel_apt_cause "$update")
    if [[ -n "$cause" ]]; then
      rm -f "$log" "$update"
      echo "cannot install: $cause; $tail" >&2
      exit 100
    fi
  fi
  if ! "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
       >"$log" 2>&1; then
    cause=$(quorvel_apt_cause "$log")
    local unknown fetch
    unknown=$(sed -nE "s/^E: Unable to locate package ([^ ]+).*/\1/p; s/^E: Package '([^']+)' has no installation candidate.*/\1/p" "$log" |
              tr '\n' ' ')
    unknown=${unknown% }
    fetch=$(grep -h -m1 -E '^(W|E): (Failed to fetch|Some index files failed)' "$update" "$log" | sed -n 1p || true)
    if [[ -z "$cause" && -n "$unknown" ]]; then
      if [[ $(wc -w <<<"$unknown") -eq ${#missing[@]} && -n "$fetch" ]]; then
        cause="the package sources cannot be reached ($fetch)"
      elif ! apt-cache policy 2>/dev/null | grep -qE '^ *-?[0-9]+ [a-z+]+:'; then
        # apt knows no package file but dpkg's own status: nothing to install from.
        cause="no package source is set up (apt-get: Unable to locate package ${unknown%% *}); add Debian 12's sources to /etc/apt/sources.list.d/ and try again"
      else
        cause="the package sources do not have $unknown (Debian 12 is needed)${fetch:+; $fetch}"
      fi
    elif [[ -z "$cause" && -n "$fetch" ]]; then
      cause="the package sources cannot be reached ($fetch)"
    fi
    [[ -n "$cause" ]] || cause="apt-get failed ($(grep -m1 -E '^E:' "$log" || tail -n1 "$log"))"
    rm -f "$log" "$update"
    echo "cannot install: $cause; $tail" >&2
    exit 100
  fi
  rm -f "$log" "$update"
}

quorvel_jobs() { nproc 2>/dev/null || echo 4; }

# quorvel_build <dir> <what it builds> [cmake options...]
quorvel_build() {
  local dir="$1" what="$2"; shift 2
  quorvel_stage "building $what in $dir/"
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j "$(quorvel_jobs)"
}
