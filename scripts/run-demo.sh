#!/usr/bin/env bash
# Installs what is needed, builds the demo and starts it from the folder that
# holds music/, so that it finds its soundtrack.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALMERION_BUILD_TESTS=OFF
cmake --build build-release -j "$(nproc)"

if [ -x build-release/kalmerion ]; then
  exec build-release/kalmerion
fi
echo "run-demo: built the timeline and its tools; the demo window is not part of the build yet."
echo "run-demo: try the schedule instead:  printf '0.05\\n100\\n' | build-release/timeline_dump"
