#!/usr/bin/env bash
# Configures and builds a tree: build/ (release), with --sanitize build-asan/ (ASan + UBSan), with
# --sanitize-threads build-tsan/ (ThreadSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUROVEX_SANITIZE=ON -DDUROVEX_BUILD_BENCH=OFF)
elif [ "${1:-}" = "--sanitize-threads" ]; then
  dir=build-tsan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUROVEX_SANITIZE_THREADS=ON -DDUROVEX_BUILD_BENCH=OFF)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
