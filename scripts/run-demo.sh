#!/usr/bin/env bash
# Installs what is needed, builds the demo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALMERION_BUILD_TESTS=OFF
cmake --build build-release -j "$(nproc)"

# The demo looks for music/Meridian.mp3 in its working folder; the build puts
# the soundtrack beside the executable.
cd build-release
exec ./kalmerion
