# Sourced by the Windows test stage: a private Wine installation for the
# tests, so that nothing depends on the user's own ~/.wine or on what an
# earlier run left behind.
#
#   source scripts/wine-env.sh <state directory>
#
# Needs DISPLAY to point at the test's own X server. Creates (once per state
# directory) a 64-bit prefix and a private HOME whose ALSA default device is
# the null device, so that wave-out can open a device on a machine without
# sound hardware. Exports WINEPREFIX, HOME, WINEDEBUG and WINEDLLOVERRIDES.

if [ $# -lt 1 ]; then
  echo "wine-env.sh: usage: source scripts/wine-env.sh <state directory>" >&2
  return 2 2>/dev/null || exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-env.sh: DISPLAY is not set; start the test's X server first" >&2
  return 2 2>/dev/null || exit 2
fi

wine_state_dir=$(mkdir -p "$1" && cd "$1" && pwd)
export HOME="$wine_state_dir/home"
export WINEPREFIX="$wine_state_dir/prefix"
export WINEARCH=win64
# Quiet, and no offer to download Mono or Gecko (the network is not ours).
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
unset WINESERVER WINELOADER
# Every GL test compiles its shaders afresh (no cache left by an earlier run).
export MESA_SHADER_CACHE_DISABLE=true

mkdir -p "$HOME"
printf 'pcm.!default { type null }\n' > "$HOME/.asoundrc"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-env.sh: creating a private Wine prefix in $WINEPREFIX (once, about 20 s)"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-env.sh: wineboot did not create the prefix" >&2
    return 1 2>/dev/null || exit 1
  fi
fi
