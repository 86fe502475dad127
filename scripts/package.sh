#!/usr/bin/env bash
# Makes the Debian package dist/quorvane_VERSION_ARCH.deb from a tree that
# scripts/build.sh already built: nothing is configured or compiled again.
# debhelper (debian/) takes what `cmake --install` puts under /usr, adds the
# nightly backup service and its settings, and computes the dependencies.
#
#   scripts/package.sh [BUILD_DIR [DIST_DIR]]
#     BUILD_DIR  the built tree (default: $QV_BUILD_DIR, else build/)
#     DIST_DIR   where the .deb goes (default: dist/)
# Prints the path of the package made.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-${QV_BUILD_DIR:-$here/build}}")"
dist="$(realpath -m "${2:-$here/dist}")"

for exe in quorvane quorvane-admin; do
  if [ ! -x "$build/bin/$exe" ]; then
    echo "Falta $build/bin/$exe: rode scripts/build.sh antes de fazer o pacote." >&2
    exit 1
  fi
done
for tool in dpkg-buildpackage dh; do
  if ! command -v "$tool" >/dev/null; then
    echo "Falta $tool: rode scripts/install-deps.sh (pacotes debhelper e dpkg-dev)." >&2
    exit 1
  fi
done

# debhelper works inside the source folder it is given (debian/tmp,
# debian/quorvane, ...); a scratch copy of what it reads keeps the working
# tree clean and lets two runs go on at once.
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvane-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/quorvane" "$dist"
cp -r "$here/debian" "$here/data" "$work/quorvane/"

log="$work/build.log"
if ! (cd "$work/quorvane" &&
      QV_BUILD_DIR="$build" dpkg-buildpackage --build=binary --no-sign >"$log" 2>&1); then
  cat "$log" >&2
  echo "O pacote não foi feito." >&2
  exit 1
fi

version="$(cd "$work/quorvane" && dpkg-parsechangelog --show-field Version)"
arch="$(dpkg-architecture --query DEB_HOST_ARCH)"
deb="quorvane_${version}_${arch}.deb"
mv "$work/$deb" "$dist/$deb"
echo "$dist/$deb"
