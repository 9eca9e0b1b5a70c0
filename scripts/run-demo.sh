#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demonstration application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# Chromium refuses to run sandboxed as root, and this kind of machine has no GPU.
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [[ -z "${QTWEBENGINE_CHROMIUM_FLAGS:-}" ]] && ! ls /dev/dri/card* >/dev/null 2>&1; then
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/app/ZoHTMLDemo "$@"
fi
exec ./build/app/ZoHTMLDemo "$@"
