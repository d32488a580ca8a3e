#!/usr/bin/env bash
# Cross-compiles the 64-bit Windows executables with mingw-w64:
#   build-windows/kalmerion.exe and kalmerion-studio.exe, with
#   music/Meridian.mp3 beside them. The studio's ImGui source comes from
#   scripts/fetch-imgui-source.sh, run here first (it does nothing once the
#   source is in place).
# Copy the two together to a Windows machine (or run it here with
#   cd build-windows && wine kalmerion.exe).
# Extra arguments go to CMake's configure step (for example -DKALMERION_BUILD_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/fetch-imgui-source.sh

# Ninja for a new build folder; one made by hand with another generator is
# kept as it is (CMake refuses to change a folder's generator).
generator=()
if [ ! -f build-windows/CMakeCache.txt ]; then generator=(-G Ninja); fi
cmake -S . -B build-windows "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake "$@"
cmake --build build-windows -j "$(nproc)"
echo "build-windows: kalmerion.exe, kalmerion-studio.exe and music/Meridian.mp3 are in $(pwd)/build-windows"
