#!/usr/bin/env bash
# Installs what Quorvel needs, builds it with its tests (warnings in our own
# sources are errors), runs every test, checks an installation into a scratch
# folder, then runs the tests of the code without windows again, built with
# clang, under AddressSanitizer and UndefinedBehaviorSanitizer, and those of
# the work shared among threads under ThreadSanitizer.
source "$(dirname "$0")/tools/setup.sh"
start=$(date +%s)
quorvel_install_packages packages.txt runtime-packages.txt test-packages.txt
quorvel_build build "the program and its tests" -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_WERROR=ON
export QT_QPA_PLATFORM=offscreen
quorvel_stage "running the tests in build/"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$(quorvel_jobs)"
quorvel_stage "checking an installation of build/ into a scratch folder"
"$ROOT/tools/check_install.sh" "$ROOT/build"

# This build is clang's (build/ and build-tsan/ are g++'s), so that the tree
# keeps building with both compilers. A folder an older run configured with
# g++ is made anew: cmake, meeting another compiler in its cache, would drop
# the options given here.
quorvel_stage "building the code without windows with clang under AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/, then running its tests"
if [[ -f "$ROOT/build-sanitize/CMakeCache.txt" ]] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$ROOT/build-sanitize/CMakeCache.txt"; then
  echo "(build-sanitize/ was configured with another compiler: it is made anew with clang)"
  rm -rf "$ROOT/build-sanitize"
fi
cmake -S "$ROOT" -B "$ROOT/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-sanitize" -j "$(quorvel_jobs)" --target core_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$ROOT/build-sanitize" -L core --output-on-failure -j "$(quorvel_jobs)"

# The tests of the work shared among threads, under ThreadSanitizer.
quorvel_stage "building the tests of the work shared among threads under ThreadSanitizer in build-tsan/, then running them"
cmake -S "$ROOT" -B "$ROOT/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUORVEL_SANITIZE_THREAD=ON -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-tsan" -j "$(quorvel_jobs)" --target thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$ROOT/build-tsan" -L threads --output-on-failure -j "$(quorvel_jobs)"
echo "test.sh: all tests passed in $(( $(date +%s) - start )) s"
