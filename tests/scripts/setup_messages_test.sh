#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one-line reasons of tools/setup.sh when packages cannot be installed,
# with apt-get, apt-cache, sudo, id and dpkg-query replaced by stubs that
# answer as the real ones do in each situation, and the line test.sh and
# run.sh print as each of their stages begins. The stubs and a few real tools
# are the only programs on the PATH, so no real package tool ever runs, nor
# any build.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BASH_BIN=$(command -v bash)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bin="$work/bin"
mkdir -p "$bin"
for tool in env true grep sed tr wc mktemp rm cat dirname tail head; do
  ln -s "$(type -P "$tool")" "$bin/$tool"
done
stub() { printf '#!%s\n%s\n' "$BASH_BIN" "$2" >"$bin/$1"; chmod +x "$bin/$1"; }
stub id 'echo "${STUB_UID:-0}"'
stub dpkg-query 'grep -qx -- "${@: -1}" "$STUB_DIR/installed" 2>/dev/null && printf "install ok installed"; exit 0'
stub apt-get 'echo "$*" >>"$STUB_DIR/calls"
cat "$STUB_DIR/$1.out" 2>/dev/null
exit "$(cat "$STUB_DIR/$1.rc" 2>/dev/null || echo 0)"'
stub apt-cache 'cat "$STUB_DIR/policy.out" 2>/dev/null; exit 0'
# sudo [-n] command...: as configured by STUB_SUDO.
sudo_stub='[[ "$1" == -n ]] && shift
case "$STUB_SUDO" in
  ok) exec "$@" ;;
  password) echo "sudo: a password is required" >&2; exit 1 ;;
  sudoers) echo "alice is not in the sudoers file.  This incident will be reported." >&2; exit 1 ;;
  deny) [[ "$1" == true ]] && exit 0
        echo "Sorry, user alice is not allowed to execute '"'"'$*'"'"' as root on box." >&2; exit 1 ;;
esac'

SOURCES=' 100 /var/lib/dpkg/status
     release a=now
 500 http://deb.debian.org/debian bookworm/main amd64 Packages'
NO_SOURCES=' 100 /var/lib/dpkg/status
     release a=now'
FETCH_WARNING="W: Failed to fetch https://extra.example/dists/x/InRelease  Could not resolve 'extra.example'
W: Some index files failed to download. They have been ignored, or old ones used instead."
LOCK_LISTS="E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)
E: Unable to lock directory /var/lib/apt/lists/"
LOCK_DPKG="E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 77 (apt)
E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?"

failures=0
# check <name> <expected exit> <expected text on stderr, or "" for none> <settings...>
# settings: uid=N sudo=ok|password|sudoers|deny|none installed=LIST
#           update=TEXT update_rc=N install=TEXT install_rc=N policy=TEXT
check() {
  local name="$1" want_rc="$2" want_err="$3"; shift 3
  local case_dir="$work/$name" uid=0 sudo=none kv
  rm -rf "$case_dir"; mkdir -p "$case_dir"
  printf 'cmake\nlibfluidsynth3\n' >"$case_dir/list"
  : >"$case_dir/installed"
  printf '%s\n' "$SOURCES" >"$case_dir/policy.out"
  for kv in "$@"; do
    case "$kv" in
      uid=*) uid=${kv#uid=} ;;
      sudo=*) sudo=${kv#sudo=} ;;
      installed=*) tr ' ' '\n' <<<"${kv#installed=}" >"$case_dir/installed" ;;
      update=*) printf '%s\n' "${kv#update=}" >"$case_dir/update.out" ;;
      update_rc=*) echo "${kv#update_rc=}" >"$case_dir/update.rc" ;;
      install=*) printf '%s\n' "${kv#install=}" >"$case_dir/install.out" ;;
      install_rc=*) echo "${kv#install_rc=}" >"$case_dir/install.rc" ;;
      policy=*) printf '%s\n' "${kv#policy=}" >"$case_dir/policy.out" ;;
    esac
  done
  rm -f "$bin/sudo"
  [[ "$sudo" == none ]] || stub sudo "$sudo_stub"
  local err rc
  err=$(PATH="$bin" STUB_DIR="$case_dir" STUB_UID="$uid" STUB_SUDO="$sudo" \
        "$BASH_BIN" -c 'source "$1/tools/setup.sh"; quorvel_install_packages "$2"' _ "$ROOT" "$case_dir/list" \
        2>&1 >/dev/null </dev/null)
  rc=$?
  if [[ $rc -ne $want_rc ]] || { [[ -z "$want_err" ]] && [[ -n "$err" ]]; } ||
     { [[ -n "$want_err" ]] && [[ "$err" != *"$want_err"* ]]; }; then
    echo "FAIL $name: exit $rc (want $want_rc), stderr: ${err:-<none>} (want: ${want_err:-<none>})"
    failures=$((failures + 1))
  elif [[ $rc -ne 0 && "$err" != *"install these packages: cmake libfluidsynth3"* && "$name" != nothing_missing ]]; then
    echo "FAIL $name: the message does not list the packages: $err"
    failures=$((failures + 1))
  fi
  calls="$(cat "$case_dir/calls" 2>/dev/null)"
}

check nothing_missing 0 "" installed="cmake libfluidsynth3"
[[ -z "$calls" ]] || { echo "FAIL nothing_missing: apt-get ran ($calls)"; failures=$((failures + 1)); }
check installs_as_root 0 ""
[[ "$calls" == *"install -y --no-install-recommends cmake libfluidsynth3"* ]] ||
  { echo "FAIL installs_as_root: no install ($calls)"; failures=$((failures + 1)); }
check installs_with_sudo 0 "" uid=1000 sudo=ok

# Another program holds the package lock, while updating or installing.
check lock_on_update 100 "another program is installing packages and holds the package lock (E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242" \
  update="$LOCK_LISTS" update_rc=100
check lock_on_install 100 "holds the package lock (E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 77" \
  install="$LOCK_DPKG" install_rc=100

# The user may not use sudo: refused at once, or for apt-get only.
check not_in_sudoers 100 "this user may not use sudo (alice is not in the sudoers file." uid=1000 sudo=sudoers
check sudo_denies_apt 100 "this user may not use sudo (Sorry, user alice is not allowed to execute" uid=1000 sudo=deny
check sudo_needs_password 100 "sudo needs a password and there is no terminal to ask for it" uid=1000 sudo=password
check no_sudo 100 "this needs root, and sudo is not installed" uid=1000 sudo=none

# One unreachable extra source while Debian's own works: the install goes on
# and succeeds, and nothing is reported.
check one_source_unreachable 0 "" update="$FETCH_WARNING"
check update_fails_install_works 0 "" \
  update="E: The repository 'https://extra.example x Release' does not have a Release file." update_rc=100

# The install then fails: no package source at all, none reachable, a
# package the sources lack, a download that fails, anything else.
check no_package_source 100 "no package source is set up (apt-get: Unable to locate package cmake)" \
  install="E: Unable to locate package cmake
E: Unable to locate package libfluidsynth3" install_rc=100 policy="$NO_SOURCES"
check no_source_reachable 100 "the package sources cannot be reached (W: Failed to fetch https://extra.example" \
  update="$FETCH_WARNING" install="E: Unable to locate package cmake
E: Unable to locate package libfluidsynth3" install_rc=100 policy="$NO_SOURCES"
check package_not_in_sources 100 "the package sources do not have libfluidsynth3 (Debian 12 is needed)" \
  install="E: Package 'libfluidsynth3' has no installation candidate" install_rc=100
check download_fails 100 "the package sources cannot be reached (E: Failed to fetch http://deb.debian.org/debian/pool/main/c/cmake" \
  install="E: Failed to fetch http://deb.debian.org/debian/pool/main/c/cmake/cmake.deb  Temporary failure resolving 'deb.debian.org'
E: Unable to fetch some archives, maybe run apt-get update or try with --fix-missing?" install_rc=100
check dpkg_fails 100 "apt-get failed (E: Sub-process /usr/bin/dpkg returned an error code (1))" \
  install="E: Sub-process /usr/bin/dpkg returned an error code (1)" install_rc=100

# The stage lines of test.sh and run.sh: one as each stage begins, before
# what it runs. The scripts run from a copy of them in a scratch tree, where
# cmake, ctest, the install check and the program are stubs that print how
# they were called (on fd 3, which the scripts leave alone, so that what the
# scripts send to /dev/null shows too) and one package of the lists is not
# installed yet.
tree="$work/tree"
mkdir -p "$tree/tools" "$tree/build-run/bin"
cp "$ROOT/test.sh" "$ROOT/run.sh" "$tree/"
cp "$ROOT/tools/setup.sh" "$ROOT/tools/packages.txt" "$ROOT/tools/runtime-packages.txt" \
   "$ROOT/tools/test-packages.txt" "$tree/tools/"
stub date 'echo 1000'
stub nproc 'echo 7'
stub cmake 'echo "[cmake $*]" >&3'
stub ctest 'echo "[ctest $*]" >&3'
printf '#!%s\necho "[check_install $*]" >&3\n' "$BASH_BIN" >"$tree/tools/check_install.sh"
printf '#!%s\necho "[quorvel $*]" >&3\n' "$BASH_BIN" >"$tree/build-run/bin/quorvel"
chmod +x "$tree/tools/check_install.sh" "$tree/build-run/bin/quorvel"
stages_dir="$work/stages"
mkdir -p "$stages_dir"
grep -hvE '^(#|$)' "$tree/tools/packages.txt" "$tree/tools/runtime-packages.txt" "$tree/tools/test-packages.txt" |
  grep -vx cmake >"$stages_dir/installed"
# run_stages <script> [arguments...]: what the script printed, stubs' calls included.
run_stages() {
  PATH="$bin" STUB_DIR="$stages_dir" STUB_UID=0 "$BASH_BIN" "$tree/$1" "${@:2}" 3>&1 2>&1 </dev/null
}
check_stages() {  # check_stages <script> <expected output>
  local got
  got=$(run_stages "$1" a.quorvel)
  if [[ "$got" != "$2" ]]; then
    echo "FAIL stages of $1:"
    diff <(echo "$2") <(echo "$got") | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}
check_stages test.sh "test.sh: installing the Debian packages it needs that are not installed yet ...
Installing: cmake
(apt-get fetches and installs them quietly: a few minutes on a fresh machine)
test.sh: building the program and its tests in build/ ...
[cmake -S $tree -B $tree/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_WERROR=ON]
[cmake --build $tree/build -j 7]
test.sh: running the tests in build/ ...
[ctest --test-dir $tree/build --output-on-failure -j 7]
test.sh: checking an installation of build/ into a scratch folder ...
[check_install $tree/build]
test.sh: building the code without windows with clang under AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/, then running its tests ...
[cmake -S $tree -B $tree/build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_BUILD_BENCH=OFF]
[cmake --build $tree/build-sanitize -j 7 --target core_tests]
[ctest --test-dir $tree/build-sanitize -L core --output-on-failure -j 7]
test.sh: building the tests of the work shared among threads under ThreadSanitizer in build-tsan/, then running them ...
[cmake -S $tree -B $tree/build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE_THREAD=ON -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_BUILD_BENCH=OFF]
[cmake --build $tree/build-tsan -j 7 --target thread_tests]
[ctest --test-dir $tree/build-tsan -L threads --output-on-failure -j 7]
test.sh: all tests passed in 0 s"
check_stages run.sh "run.sh: installing the Debian packages it needs that are not installed yet ...
Installing: cmake
(apt-get fetches and installs them quietly: a few minutes on a fresh machine)
run.sh: building the program, its instrument stand-ins and its manual in build-run/ ...
[cmake -S $tree -B $tree/build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF]
[cmake --build $tree/build-run -j 7]
[quorvel a.quorvel]"

# A build-sanitize/ that an older test.sh configured with g++ is made anew
# (cmake would drop the stage's options on meeting clang in its cache); one
# of clang's is kept, and so is its build.
for cached in "CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/c++ gone" "CMAKE_CXX_COMPILER:STRING=/usr/bin/clang++ kept" \
              "CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/clang++ kept"; do
  mkdir -p "$tree/build-sanitize"
  printf 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\n%s\n' "${cached% *}" >"$tree/build-sanitize/CMakeCache.txt"
  : >"$tree/build-sanitize/built"
  run_stages test.sh >/dev/null
  got=gone
  [[ -e "$tree/build-sanitize/built" ]] && got=kept
  if [[ "$got" != "${cached##* }" ]]; then
    echo "FAIL a build-sanitize/ of ${cached% *}: $got, not ${cached##* }"
    failures=$((failures + 1))
  fi
  rm -rf "$tree/build-sanitize"
done

if ((failures)); then
  echo "setup_messages_test: $failures failed"
  exit 1
fi
echo "setup_messages_test: all cases passed"
