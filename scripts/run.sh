#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --if-needed
scripts/build.sh
exec build/DurovexCorvantis/DurovexCorvantis
