#!/usr/bin/env bash
# Configures and builds a tree: build/ (release), with --sanitize build-asan/ (ASan + UBSan), with
# --sanitize-threads build-tsan/ (ThreadSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  # The sanitizers find the same faults at -O1, and without debug information the tree builds in
  # a third of the time; their reports still name the functions.
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUROVEX_SANITIZE=ON -DDUROVEX_BUILD_BENCH=OFF
         "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG")
elif [ "${1:-}" = "--sanitize-threads" ]; then
  dir=build-tsan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUROVEX_SANITIZE_THREADS=ON -DDUROVEX_BUILD_BENCH=OFF)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
