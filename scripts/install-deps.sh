#!/usr/bin/env bash
# Installs what building, testing and running the project needs on Debian 12. Idempotent:
# packages already present are left alone, so a second run only checks.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libvulkan-dev
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
  qt6-tools-dev qt6-tools-dev-tools libqt6uitools6 qt6-l10n-tools
  qt6-image-formats-plugins
  xvfb xauth x11-utils imagemagick
  fonts-dejavu-core
  # English spelling dictionary, converted for the engine at build time.
  hunspell-en-us
  # The API reference (the "docs" target and its test).
  doxygen
  # Real documents that tst_realpages formats whole: the Debian Reference's HTML pages.
  debian-reference-en
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: missing packages: ${missing[*]}; run as root to install them" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
