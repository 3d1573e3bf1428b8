#!/bin/bash
# Runs the tests of the plug-in file and the desktop program in real hosts, in a build folder
# made by CMake without the sanitizers (default: build). Fails when the host tools were missing at configure time,
# rather than passing without them.
#   tests/host/run_host_tests.sh [BUILD_DIR]
set -eu
build=${1:-build}
registered=$(ctest --test-dir "$build" -N -L host | grep -c "Test *#" || true)
if [ "$registered" -lt 3 ]; then
  echo "FAIL: the real-host tests are not registered; install ardour jackd2 xvfb xdotool openbox x11-utils and configure again" >&2
  exit 1
fi
exec ctest --test-dir "$build" --output-on-failure \
  -R '^(VstPluginLoaderTest|StoredStateText|StandaloneWindowState)\.|^ardour_plugin_|^standalone_start_stop$'
