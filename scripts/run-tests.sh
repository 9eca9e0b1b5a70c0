#!/usr/bin/env bash
# Installs what is missing, builds what the tests need, and runs the whole test suite headless,
# several programs side by side. ZO_FULL_CHECKS=1 runs the long differential and real-page sets
# in full; ZO_TEST_JOBS=N runs N programs at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_TARGET=zohtml_tests bash scripts/build.sh
# Tests run offscreen. As root, and on machines without a GPU, the engine's sandbox and GPU are
# switched off for the test run only; the product never does this on its own.
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-logging --disable-renderer-backgrounding"
cd build
ctest --output-on-failure -j"$(bash ../scripts/test-jobs.sh)" "$@"
