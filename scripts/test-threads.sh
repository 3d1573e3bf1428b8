#!/usr/bin/env bash
# Builds the tree under ThreadSanitizer and runs the tests that change parameters from other
# threads while audio is processed; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --sanitize-threads
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -j "$(nproc)" --output-on-failure \
  -R 'Thread|Rapid|AmpTypeSwitch|ConcurrentAccess'
