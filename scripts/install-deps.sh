#!/usr/bin/env bash
# Installs only the Debian packages the build, the program and the tests need that are not there yet,
# and the further packages named as arguments (another script's own needs).
# Usage: scripts/install-deps.sh [package...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-5compat-dev qt6-multimedia-dev
  qt6-translations-l10n
  libxlsxwriter-dev libzip-dev libfreexl-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql-15 postgresql-client-15
  fonts-noto-cjk fonts-arphic-uming fonts-wqy-zenhei poppler-utils zbar-tools python3 python3-openpyxl python3-xlwt
  xauth xvfb
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
