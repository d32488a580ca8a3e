#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test suite:
# the full build's tests, then the CPU tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the Windows executable (cross-compiled with
# mingw-w64) and its tests under Wine, then the release archives
# (scripts/package.sh) and the Debian package's test. Needs no display: it
# starts its own Xvfb for the GL, end-to-end, Wine and package tests.
#
#   bash scripts/test.sh [--skip-windows]
#
# --skip-windows (or KALMERION_SKIP_WINDOWS=1) leaves out the Windows stage
# and the Windows archive, and says so at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

skip_windows=${KALMERION_SKIP_WINDOWS:-0}
for argument in "$@"; do
  case "$argument" in
    --skip-windows) skip_windows=1 ;;
    *) echo "test.sh: unknown argument '$argument' (only --skip-windows)" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# The GL and end-to-end tests get an X server of their own, always: a fixed
# 1920 x 1080 screen that nobody types into, whatever DISPLAY says. It never
# resets: by default an X server resets whenever its last client leaves, and
# a program connecting during that reset is refused, which the tests (one
# program after another) met now and then on a loaded machine.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=":$display"
# Every run compiles every shader afresh: with Mesa's on-disk cache a second
# run would skip the compiles and their warnings, and pass where a fresh
# machine fails.
export MESA_SHADER_CACHE_DISABLE=true
echo "test: started Xvfb on $DISPLAY"

echo "== tests =="
# The end-to-end tests drive real windows against a clock, so they run one at
# a time after the rest, with no GL test competing for the processor.
ctest --test-dir build --output-on-failure -j "$jobs" -LE 'e2e|package'
ctest --test-dir build --output-on-failure -L e2e

echo "== PNG decoder fuzzing (libFuzzer, one minute) =="
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALMERION_FUZZ=ON
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure

echo "== CPU tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALMERION_SANITIZE=ON
cmake --build build-sanitize -j "$jobs" --target cpu_test_programs
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp" \
  ctest --test-dir build-sanitize -L cpu --output-on-failure -j "$jobs"

if [ "$skip_windows" = 1 ]; then
  echo "== Windows build and its Wine tests: SKIPPED on request (--skip-windows) =="
else
  echo "== Windows build (mingw-w64) and its tests under Wine =="
  bash scripts/build-windows.sh
  # A fresh private Wine prefix for every run: nothing left by an earlier one.
  rm -rf build-windows/wine
  ctest --test-dir build-windows --output-on-failure
fi

echo "== the release archives (scripts/package.sh) and the Debian package's test =="
if [ "$skip_windows" = 1 ]; then
  bash scripts/package.sh --skip-windows
else
  bash scripts/package.sh
fi
# A plain ctest leaves the package tests out; this asks for them, and they
# fail if the package is missing.
KALMERION_PACKAGE_TESTS=1 ctest --test-dir build --output-on-failure -L package
