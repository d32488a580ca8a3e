#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the demo
# needs, and fetches the source of Dear ImGui that the Windows build compiles
# (scripts/fetch-imgui-source.sh). Idempotent: packages already present and a
# source already fetched are left as they are.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config clang
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # window, GL context, audio; off-screen contexts without a display
  libsdl2-dev libgl-dev libgl1-mesa-dri mesa-utils libegl-dev libegl-mesa0
  # shader validation at build time
  glslang-tools
  # headless X server and input for GL and end-to-end tests
  xvfb xauth x11-utils x11-apps xdotool xfonts-base libx11-dev
  # setup dialog toolkit, loading-screen lettering, soundtrack encoder and decoder
  libimgui-dev libfreetype-dev fonts-liberation lame libmpg123-dev mpg123
  # the capture tool's video encoder (and ffprobe for its tests)
  ffmpeg
  # PNG oracle for the decoder tests, fuzzing runtime
  libpng-dev zlib1g-dev libclang-rt-14-dev
  # image generator: DXT1 compression
  libsquish-dev
  # the release archives (CPack: dpkg-shlibdeps and file for the Debian
  # package; the tools' manual pages from their --help), the package check, unpacking the zip in its test; GNU parallel
  # runs a video render's parts
  dpkg-dev file lintian unzip parallel help2man
  # the Windows build: mingw-w64 cross compiler (posix threads) and its headers
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  # its tests under Wine; Wine's X11 driver loads these X libraries at run time,
  # and its Windows Media reader needs GStreamer's MPEG audio parser and decoder
  wine wine64 libgl1 libxrandr2 libxrender1 libxcursor1 libxi6 libxinerama1 libxcomposite1 libxfixes3
  libxxf86vm1 gstreamer1.0-plugins-base gstreamer1.0-plugins-good
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
  else
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Windows studio's ImGui: Debian's source of the libimgui-dev just
# installed, fetched into .deps/ of this tree (never into the repository).
bash "$(dirname "$0")/fetch-imgui-source.sh"
