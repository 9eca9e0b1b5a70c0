#!/usr/bin/env bash
# Runs the whole suite ROUNDS times (default 5) while a second copy of it runs at the same time,
# in a build folder of its own, each copy running programs side by side as the README's command
# does on its half of the processors: the suite must hold on a busy machine. Build first
# (scripts/build.sh). Prints one line per round and copy; exits non-zero if any run failed.
set -uo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-5}
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-logging --disable-renderer-backgrounding"
cmake -S . -B build-stress -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build build-stress -j2 --target zohtml_tests >/dev/null || exit 1
Jobs=$(bash scripts/test-jobs.sh 2)
mkdir -p build/stress-logs
Failed=0
for Round in $(seq 1 "$ROUNDS"); do
  (cd build && ctest -j"$Jobs" --output-on-failure > "stress-logs/round-$Round-a.log" 2>&1) & First=$!
  (cd build-stress && ctest -j"$Jobs" --output-on-failure > "../build/stress-logs/round-$Round-b.log" 2>&1) & Second=$!
  wait $First; A=$?
  wait $Second; B=$?
  echo "round $Round: suite $([ $A = 0 ] && echo green || echo FAILED), second copy $([ $B = 0 ] && echo green || echo FAILED)"
  [ $A = 0 ] && [ $B = 0 ] || Failed=1
done
exit $Failed
