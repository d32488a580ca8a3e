#!/usr/bin/env bash
# Builds the two release archives into dist/:
#   dist/kalmerion_<version>_amd64.deb   the Debian package, from the release
#                                        build (build-release/, as run-demo.sh
#                                        builds it), checked with lintian
#   dist/kalmerion-<version>-win64.zip   the Windows archive, from the Windows
#                                        build (build-windows/, as
#                                        build-windows.sh builds it)
# The version is the project's, in the top CMakeLists.txt.
#
#   bash scripts/package.sh [--skip-windows]
set -euo pipefail
cd "$(dirname "$0")/.."

skip_windows=${KALMERION_SKIP_WINDOWS:-0}
for argument in "$@"; do
  case "$argument" in
    --skip-windows) skip_windows=1 ;;
    *) echo "package.sh: unknown argument '$argument' (only --skip-windows)" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh
mkdir -p dist

echo "== the Debian package =="
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALMERION_BUILD_TESTS=OFF
cmake --build build-release -j "$(nproc)"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build-release/CPackConfig.cmake)
rm -f "dist/kalmerion_${version}_amd64.deb"
# CPack works in the build folder; only the package goes to dist/.
(cd build-release && cpack -G DEB)
mv "build-release/kalmerion_${version}_amd64.deb" dist/
# Errors fail the script; warnings and notes are shown.
lintian --fail-on error --info "dist/kalmerion_${version}_amd64.deb"

if [ "$skip_windows" = 1 ]; then
  echo "== the Windows archive: SKIPPED on request (--skip-windows) =="
else
  echo "== the Windows archive =="
  bash scripts/build-windows.sh
  rm -f "dist/kalmerion-${version}-win64.zip"
  (cd build-windows && cpack -G ZIP)
  mv "build-windows/kalmerion-${version}-win64.zip" dist/
fi
echo "package: $(ls dist/kalmerion*"${version}"*)"
