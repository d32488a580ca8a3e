#!/usr/bin/env bash
# with-wine.sh <state directory> <command> [arguments...]
# Runs the command inside the private Wine environment of scripts/wine-env.sh
# (made once per state directory), on the X server named by DISPLAY.
set -euo pipefail
state=$1
shift
source "$(dirname "$0")/../../scripts/wine-env.sh" "$state"
exec "$@"
