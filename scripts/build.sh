#!/usr/bin/env bash
# Configures and builds the project into build/ (Release with debug info, Ninja, ccache). The
# arguments go to the configure step; BUILD_TARGET names one target to build instead of all
# (scripts/run-tests.sh builds only what the tests need).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build -j2 ${BUILD_TARGET:+--target "$BUILD_TARGET"}
