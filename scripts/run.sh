#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and starts what the project runs today: an offline
# render of the whole processor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build/bench/render/durovex_render
