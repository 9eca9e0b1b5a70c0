#!/usr/bin/env bash
# How many test programs run at once: one more than the processors this process may use (a
# program waits for its engine's processes much of the time), at most 6; ZO_TEST_JOBS overrides.
# With an argument N, for one of N suites that share the processors.
set -euo pipefail
if [[ -n "${ZO_TEST_JOBS:-}" ]]; then
  echo "$ZO_TEST_JOBS"
else
  Share=$(( $(nproc) / ${1:-1} ))
  Share=$(( Share < 1 ? 1 : Share ))
  echo $((Share + 1 < 6 ? Share + 1 : 6))
fi
