#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Oscilab need, when missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ninja-build clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev libglx-dev libegl-dev libxkbcommon-dev
    libusb-1.0-0-dev libusb-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-pyvisa python3-pyvisa-py
    qt6-translations-l10n
    xvfb xauth imagemagick fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
