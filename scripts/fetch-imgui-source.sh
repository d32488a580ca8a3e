#!/usr/bin/env bash
# Fetches Dear ImGui's source for the Windows build: Debian's own source
# package of exactly the version of the installed libimgui-dev (the Linux
# build's ImGui), unpacked into .deps/imgui of this tree. The Windows build
# compiles it, with its Win32 and OpenGL 3 backends, for mingw-w64; nothing
# of it is kept in the repository.
#
#   bash scripts/fetch-imgui-source.sh
#
# A fresh Debian has no source lines configured, so the script brings its
# own: a private sources list, package lists and cache under .deps/apt. The
# system's apt configuration and lists are left as they are. Does nothing
# when .deps/imgui already holds that version.
set -euo pipefail
cd "$(dirname "$0")/.."

target=.deps/imgui
version=$(dpkg-query -W -f='${source:Version}' libimgui-dev 2>/dev/null || true)
source_name=$(dpkg-query -W -f='${source:Package}' libimgui-dev 2>/dev/null || true)
if [ -z "$version" ] || [ -z "$source_name" ]; then
  echo "fetch-imgui-source: libimgui-dev is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if [ -f "$target/debian/changelog" ] &&
   [ "$(dpkg-parsechangelog -l "$target/debian/changelog" -S Version 2>/dev/null)" = "$version" ]; then
  echo "fetch-imgui-source: $source_name $version is in $target"
  exit 0
fi

# The suite the installed package came from is the one whose sources hold
# its version; Debian's archive and its signing keys, as the system uses.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
apt_dir=$PWD/.deps/apt
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/download"
printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian %s main\n' \
  "$codename" > "$apt_dir/sources.list"
private=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  # The files are written into this tree by whoever runs the script.
  -o APT::Sandbox::User="$(id -un)"
)
apt-get "${private[@]}" -q update
(cd "$apt_dir/download" && apt-get "${private[@]}" -q source --download-only "$source_name=$version")

rm -rf "$target" "$target.new"
dsc=$(ls "$apt_dir"/download/*.dsc)
dpkg-source --no-check -x "$dsc" "$target.new" >/dev/null
mv "$target.new" "$target"
rm -rf "$apt_dir"
echo "fetch-imgui-source: $source_name $version unpacked in $target"
