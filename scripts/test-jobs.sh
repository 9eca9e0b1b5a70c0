#!/usr/bin/env bash
# How many test programs run at once: one more than the processors this process may use (a
# program waits for its engine's processes much of the time), at most 6; ZO_TEST_JOBS overrides.
set -euo pipefail
if [[ -n "${ZO_TEST_JOBS:-}" ]]; then
  echo "$ZO_TEST_JOBS"
else
  Processors=$(nproc)
  echo $((Processors + 1 < 6 ? Processors + 1 : 6))
fi
