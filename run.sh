#!/usr/bin/env bash
# Installs what Quorvel needs, builds the program and its instrument
# stand-ins (no tests) and starts it.
source "$(dirname "$0")/tools/setup.sh"
quorvel_install_packages packages.txt runtime-packages.txt
quorvel_build build-run "the program, its instrument stand-ins and its manual" -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF
exec "$ROOT/build-run/bin/quorvel" "$@"
