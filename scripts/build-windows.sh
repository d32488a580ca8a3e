#!/usr/bin/env bash
# Cross-compiles the 64-bit Windows executable with mingw-w64:
#   build-windows/kalmerion.exe, with music/Meridian.mp3 beside it.
# Copy the two together to a Windows machine (or run it here with
#   cd build-windows && wine kalmerion.exe).
# Extra arguments go to CMake's configure step (for example -DKALMERION_BUILD_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake "$@"
cmake --build build-windows -j "$(nproc)"
echo "build-windows: kalmerion.exe and music/Meridian.mp3 are in $(pwd)/build-windows"
