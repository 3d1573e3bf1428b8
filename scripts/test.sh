#!/usr/bin/env bash
# Installs what the build needs when something is missing, then builds and runs the whole test
# suite twice: a release build, then under AddressSanitizer and UndefinedBehaviorSanitizer so
# that memory faults fail.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
scripts/setup.sh --if-needed
scripts/build.sh
# The real-host tests register themselves only where their tools are installed: make a
# missing tool fail here rather than pass by skipping.
if [ "$(ctest --test-dir build -N -L host | grep -c 'Test *#')" -lt 3 ]; then
  echo "The real-host tests are not registered: their tools are missing." >&2
  exit 1
fi
ctest --test-dir build -j "$jobs" --output-on-failure
scripts/build.sh --sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure
