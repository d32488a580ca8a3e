#!/bin/sh
# Runs the Windows program named by KALMERION_WINDOWS_PROGRAM under Wine in the
# current folder: the end-to-end tests start the demo through this, with the
# private Wine environment of scripts/wine-env.sh already in place.
exec wine "$KALMERION_WINDOWS_PROGRAM" "$@"
