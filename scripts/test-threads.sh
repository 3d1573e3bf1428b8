#!/usr/bin/env bash
# Builds the tree under ThreadSanitizer and runs the tests that change parameters from other
# threads while audio is processed; any report fails the run. The test programs run side by
# side, each with only those tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --sanitize-threads
filter='*Thread*:*Rapid*:*AmpTypeSwitch*:*ConcurrentAccess*:*SavesDuringRestores*:*ChangesInARender*:*DeferredJob*'
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for program in build-tsan/tests/*/*_tests; do
  runner=()
  if [ "$(basename "$program")" = gui_tests ]; then runner=(tests/gui/with_display.sh); fi
  if ! "${runner[@]}" "$program" --gtest_filter="$filter" --gtest_list_tests | grep -q '^  '; then
    continue
  fi
  log="$logs/$(basename "$program").log"
  TSAN_OPTIONS=halt_on_error=1 "${runner[@]}" "$program" --gtest_filter="$filter" >"$log" 2>&1 &
  pids+=("$!:$program:$log")
done
status=0
for entry in "${pids[@]}"; do
  IFS=: read -r pid program log <<<"$entry"
  if wait "$pid"; then
    echo "passed: $program ($(grep -c '^\[       OK \]' "$log") tests)"
  else
    echo "FAILED: $program"; cat "$log"; status=1
  fi
done
exit "$status"
