#!/usr/bin/env bash
# start-wine-session.sh <desktop_session.exe> <ready file>
# The first test of the Windows run, inside with-wine.sh: makes the private
# prefix (wine-env.sh, when it is new) and starts desktop_session.exe in the
# background, which keeps Wine's desktop up until the last test ends the
# session with `wineserver -k`. Waits until the desktop is proved usable;
# a first start can miss Wine's own deadline on a loaded machine, so a failed
# start is tried again before the run is given up.
set -euo pipefail
program=$1
ready=$2

# A session an interrupted run left behind would hold the old desktop.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

for attempt in 1 2 3; do
  rm -f "$ready" "$ready.log"
  # Its own session and no inherited output, so that the test ends while
  # the program stays.
  WINEDEBUG=fixme-all setsid wine "$program" "$ready" </dev/null >/dev/null 2>"$ready.log" &
  holder=$!
  for _ in $(seq 1 600); do
    if [ -f "$ready" ]; then
      echo "start-wine-session: the desktop is up (attempt $attempt)"
      exit 0
    fi
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  echo "start-wine-session: attempt $attempt: the desktop did not come up: $(grep -v '^it looks like wine32\|^multiarch\|^execute\|apt-get install' "$ready.log" 2>/dev/null | tail -3)" >&2
  kill "$holder" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
done
echo "start-wine-session: Wine could not show a window on $DISPLAY" >&2
exit 1
