#!/usr/bin/env bash
# Installs with apt whatever the build, the application, the Debian package
# (scripts/package.sh) and the tests need and the machine does not have yet.
# Safe to run again: it installs nothing twice.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  qt6-translations-l10n
  firebird3.0-server firebird3.0-server-core firebird-dev libfbclient2
  libsodium-dev libzint-dev libcurl4-openssl-dev libxlsxwriter-dev
  fonts-dejavu-core
  python3 python3-pyftpdlib python3-aiosmtpd python3-openpyxl
  poppler-utils zbar-tools
  debhelper lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Instalando: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
