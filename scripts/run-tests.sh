#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# Tests run offscreen. As root, and on machines without a GPU, the engine's sandbox and GPU are
# switched off for the test run only; the product never does this on its own.
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-logging"
cd build
ctest --output-on-failure -j1 "$@"
