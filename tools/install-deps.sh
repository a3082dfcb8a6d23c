#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and fuzzing need.
# Idempotent: when everything is present it does nothing (and needs no network).
set -euo pipefail

PACKAGES=(
  qt6-base-dev libgif-dev libjpeg-dev zlib1g-dev
  xvfb xauth fonts-liberation2 fontconfig
  cmake g++ make libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev poppler-utils
  desktop-file-utils libxml2-utils appstream shared-mime-info libglib2.0-bin librsvg2-bin dpkg-dev
  openbox xdotool qt6-translations-l10n
  cups-daemon cups-client cups-filters
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
